#pragma once
// Reading tables of one device into a side copy: the communication thread asks the device for
// each table and hands the bytes out as window messages, without storing anything in the
// project (its tables, modes, checksums and modified state stay as they are). Both shells post
// the request and collect the replies the same way.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "comm/comm_session.h"
#include "comm/thread_queue.h"
#include "comm/ui_port.h"

namespace trovana {

struct SideReadRequest {
    unsigned device = 0;
    int64_t id = 0;                // chosen by the caller; every reply carries it
    std::vector<uint16_t> tables;  // catalogue numbers
};

// The thread message of a request, and the request read back from it (nullopt for a message
// that is not a well-formed request).
ThreadMessage SideReadMessage(const SideReadRequest& request);
std::optional<SideReadRequest> SideReadFromMessage(const ThreadMessage& message);

enum class SideReadStatus : uint8_t {
    Read = 0,
    NoReply = 1,     // the device did not answer
    WrongReply = 2,  // an answer that is not this table's
    Refused = 3,     // the device refused to switch to the vehicle type
    TooLong = 4,     // more bytes than a table can hold
    NotATable = 5,   // the catalogue number names no table of a device
    Stopped = 6,     // the connection ended or restarted first
};

// Why a table could not be read, for a person.
const char* SideReadStatusText(SideReadStatus status);

// One reply: a table read (or why not), or the end of the request.
struct SideReadReply {
    int64_t id = 0;
    bool done = false;
    uint16_t catalogue = 0;
    SideReadStatus status = SideReadStatus::Read;
    std::vector<uint8_t> bytes;
};

UiMessage SideReadReplyMessage(const SideReadReply& reply);
std::optional<SideReadReply> SideReadReplyFromMessage(const UiMessage& message);

// What the side read needs of the running connection.
class SideReadLink {
  public:
    virtual ~SideReadLink() = default;
    // Sends the request in the session's telegram to `device` and receives its reply into the
    // telegram; nothing is evaluated. true when a reply came.
    virtual bool ExchangeWith(unsigned device) = 0;
    // Handles waiting messages; false when the read must end at once.
    virtual bool GoOn() = 0;
};

// Runs on the communication thread: reads the tables one after the other and posts one reply
// each, then the end. A vehicle-type table is asked for after the device was switched to its
// vehicle type; the checksum list and vehicle type the device had selected (read from its
// checksum list reply before the first switch) are selected again at the end.
void RunSideRead(CommSession& session, SideReadLink& link, UiPort* ui,
                 const SideReadRequest& request);
// The replies of a request the connection ended before: every table "stopped", then the end.
void AbandonSideRead(UiPort* ui, const SideReadRequest& request);

// Collects the replies of one request on the shell's side.
class SideCopy {
  public:
    explicit SideCopy(SideReadRequest request) : request_(std::move(request)) {}
    const SideReadRequest& Request() const { return request_; }
    // true when the message belonged to this request.
    bool Take(const UiMessage& message);
    bool Complete() const { return done_; }
    // The reply for table n; nullopt while none came.
    const SideReadReply* Table(uint16_t n) const;

  private:
    SideReadRequest request_;
    std::map<uint16_t, SideReadReply> replies_;
    bool done_ = false;
};

}  // namespace trovana
