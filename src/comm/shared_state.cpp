#include "comm/shared_state.h"

namespace trovana {

const char* ConnectionStatusText(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::Online:
            return "ONLINE";
        case ConnectionStatus::Offline:
            return "OFFLINE";
        case ConnectionStatus::NotConnected:
            break;
    }
    return "NOT CONNECTED";
}

}  // namespace trovana
