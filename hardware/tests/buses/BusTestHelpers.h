// Shared helpers of the bus tests: byte views of logged requests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "SimCaptureFilter.h"

namespace bustest {

inline DWORD Le32(const std::vector<BYTE>& v, size_t at) {
    return at + 4 <= v.size() ? simhw::GetLe32(v.data() + at) : 0xDEADBEEF;
}

// The (register, value) pairs of the bridge-register requests in a log.
struct BridgeAccess {
    bool get;
    DWORD reg;
    DWORD value;
    bool operator==(const BridgeAccess& o) const { return get == o.get && reg == o.reg && value == o.value; }
};

inline std::vector<BridgeAccess> BridgeAccesses(const std::vector<simhw::PropertyRequest>& log) {
    std::vector<BridgeAccess> out;
    for (const auto& r : log)
        if (r.id == 5) out.push_back({r.get, Le32(r.data, 24), Le32(r.get ? r.reply : r.data, 28)});
    return out;
}

}  // namespace bustest
