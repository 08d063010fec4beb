#pragma once
// The change state of the layout view: one modified flag per list and one for the value fields,
// the structure flag (rows inserted or deleted, which sets the document's layout lock), and a
// refill from the device tables held back while the view has unapplied edits.

#include <array>
#include <cstddef>

namespace trovana {

enum class LayoutPart { Segments = 0, Couplings = 1, PowerModules = 2, ValueFields = 3 };

class LayoutViewState {
  public:
    // The four modified flags and the structure flag, as they were before an apply.
    struct Flags {
        std::array<bool, 4> modified{};
        bool structure = false;
    };

    void MarkModified(LayoutPart part) { flags_.modified[static_cast<std::size_t>(part)] = true; }
    // Rows were inserted or deleted: the segment list changed too.
    void MarkStructureChanged();
    bool Modified(LayoutPart part) const { return flags_.modified[static_cast<std::size_t>(part)]; }
    bool HasUnappliedChanges() const;
    // What the view copies into the document's layout lock at every update.
    bool StructureChanged() const { return flags_.structure; }

    // The lists were filled from the edit model: their flags clear; the value-field flag and
    // the structure flag stay.
    void Filled();

    // New layout data arrived from the device: true when the view may refill now. With
    // unapplied edits the refill is held back (the edits are kept) until they are applied or
    // discarded.
    [[nodiscard]] bool RequestRefill();
    // After an apply stored the edits, or the user discarded them: clears every flag; true when
    // a refill was held back meanwhile, which is then due.
    [[nodiscard]] bool Settled();

    // An apply clears every flag before its test; when the user then cancels on the findings,
    // RestoreAfterCancel puts them back, so the edits stay marked as unapplied.
    [[nodiscard]] Flags BeginApply();
    void RestoreAfterCancel(const Flags& before) { flags_ = before; }

  private:
    Flags flags_;
    bool refillHeld_ = false;
};

}  // namespace trovana
