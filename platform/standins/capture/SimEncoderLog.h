// For tests: the encoder property sets in a simulated card's or box's log
// (IKavSimCapture::GetLog), in order, as "id, size, bytes -> result".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "KavSimCapture.h"

inline std::vector<std::string> SimEncoderSets(IKavSimCapture* pControl) {
    std::vector<char> text(1 << 20);
    LONG cch = (LONG)text.size();
    std::vector<std::string> sets;
    if (!pControl || FAILED(pControl->GetLog(text.data(), &cch))) return sets;
    const std::string prefix = "IKsPropertySet::Set (encoder)(";
    const std::string log(text.data());
    for (size_t pos = 0; (pos = log.find(prefix, pos)) != std::string::npos;) {
        size_t end = log.find('\n', pos);
        std::string line =
            log.substr(pos + prefix.size(), end == std::string::npos ? std::string::npos : end - pos - prefix.size());
        size_t close = line.find(')');
        sets.push_back(line.substr(0, close) + line.substr(close + 1));
        pos = end == std::string::npos ? log.size() : end;
    }
    return sets;
}
