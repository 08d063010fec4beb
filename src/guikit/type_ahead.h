#pragma once
// The characters a person goes on typing after the first one opened a prompt (a password
// dialog) before noticing it: they belong to what the first character started, not to the
// prompt's field.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace trovana {

// Catches, for as long as it lives, the characters that keep following each other quickly from
// the first one on, wherever they would go. The first pause, or any other key, ends the catching:
// from then on the person types into the prompt.
class TypeAheadCatcher final : public QObject {
    Q_OBJECT
  public:
    // A pause longer than this ends a run of typing.
    static constexpr int kPauseMs = 300;

    explicit TypeAheadCatcher(const QString& first);
    ~TypeAheadCatcher() override;

    // The first character and those caught after it.
    const QString& Text() const { return text_; }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    QString text_;
    QElapsedTimer sinceLast_;
    bool catching_ = true;
};

}  // namespace trovana
