#pragma once
// Parts of the project that the document holds through interfaces, so that their own layers
// provide them: the segment descriptions and the IKB address list.

namespace trovana {

class DescriptionStore {
  public:
    virtual ~DescriptionStore() = default;
    // Drops the descriptions of every device (the project is closed).
    virtual void DropAll() = 0;
};

class AddressList {
  public:
    virtual ~AddressList() = default;
    // Empties the list of device IP addresses (the project is closed).
    virtual void Clear() = 0;
};

}  // namespace trovana
