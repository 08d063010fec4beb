// A client built from the frame format alone, sharing no code with the program: it reads a
// simulated device's checksum list over UDP, writes a table, reads it back and finds the
// device's checksum changed to the checksum of what it wrote.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "sim_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The table checksum: CRC-16, reflected polynomial 0x8408, start 0xFFFF, where a running value
// of 0xFFFF, 0xAAAA or 0x0000 becomes 0x8000, 0x8001 or 0x8002 after each byte.
uint16_t Crc(const Bytes& data) {
    uint16_t c = 0xFFFF;
    for (uint8_t b : data) {
        c ^= b;
        for (int i = 0; i < 8; ++i)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
        if (c == 0xFFFF) {
            c = 0x8000;
        } else if (c == 0xAAAA) {
            c = 0x8001;
        } else if (c == 0x0000) {
            c = 0x8002;
        }
    }
    return c;
}

struct Frame {
    uint8_t address;
    uint8_t function;
    Bytes data;
};

class Client {
  public:
    Client(const char* local, const char* device, uint16_t port) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        inet_pton(AF_INET, local, &sa.sin_addr);
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        inet_pton(AF_INET, device, &to_.sin_addr);
    }
    ~Client() { close(fd_); }
    bool Bound() const { return bound_; }

    // Address, 0x90, n + 4, code, data, XOR of all of them; the reply: 0x90, address, L, code,
    // L - 4 data bytes, checksum.
    std::optional<Frame> Ask(uint8_t address, uint8_t function, const Bytes& data) {
        Bytes d{address, 0x90, static_cast<uint8_t>(data.size() + 4), function};
        d.insert(d.end(), data.begin(), data.end());
        uint8_t x = 0;
        for (uint8_t b : d)
            x ^= b;
        d.push_back(x);
        sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1) return std::nullopt;
        uint8_t buf[300];
        const ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n < 5 || buf[0] != 0x90 || buf[2] < 4 || buf[2] + 1 != n) return std::nullopt;
        uint8_t check = 0;
        for (ssize_t i = 0; i + 1 < n; ++i)
            check ^= buf[i];
        if (check != buf[n - 1]) return std::nullopt;
        return Frame{buf[1], buf[3], Bytes(buf + 4, buf + n - 1)};
    }

    // Select list 0, read it: 33 checksums.
    std::optional<std::vector<uint16_t>> ChecksumBlock(uint8_t device) {
        const auto select = Ask(device, 0x0E, {0, 0});
        if (!select || select->data != Bytes{0, 0}) return std::nullopt;
        const auto list = Ask(device, 0x8E, {});
        if (!list || list->function != 0x8E || list->data.size() != 2 + 66 || list->data[0] != 0) {
            return std::nullopt;
        }
        std::vector<uint16_t> words;
        for (size_t i = 2; i < list->data.size(); i += 2)
            words.push_back(static_cast<uint16_t>(list->data[i] << 8 | list->data[i + 1]));
        return words;
    }

  private:
    int fd_ = -1;
    bool bound_ = false;
    sockaddr_in to_{};
};

TEST(IndependentClient, WriteReadBackAndChecksum) {
    const uint16_t port = trovana::testing::FreeUdpPort();
    trovana::testing::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--devices", "4", "--udp", "--address-base", "127.0.0.120", "--port",
                           std::to_string(port), "--seconds", "60"}));
    Client client("127.0.0.120", "127.0.0.124", port);
    ASSERT_TRUE(client.Bound());

    const auto before = client.ChecksumBlock(4);
    ASSERT_TRUE(before);
    EXPECT_EQ((*before)[7], 0xFFFF);  // no table 7 in an empty device

    Bytes table(40);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i * 7);
    const auto written = client.Ask(4, 0x0F + 7, table);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->address, 4);
    EXPECT_EQ(written->function, 0x16);
    EXPECT_EQ(written->data, (Bytes{0, 0}));

    const auto read = client.Ask(4, 0x8F + 7, {});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->function, 0x96);
    EXPECT_EQ(read->data, table);

    const auto after = client.ChecksumBlock(4);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)[7], Crc(table));
    for (size_t t = 0; t < 33; ++t) {
        if (t != 7) {
            EXPECT_EQ((*after)[t], (*before)[t]) << t;
        }
    }
    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
