/*
 * Counts a graph's filters, fetches the simulated card's control from a wrapper and picks lines
 * out of that card's log by their beginning. A missing wrapper, filter or interface gives NULL.
 */
#include "CardGraphTestSupport.h"

#include <string.h>

#include <vector>

namespace cardtest {

int CountCoreFilters(const CCardGraphCore& core) {
    int n = 0;
    for (CFilterWrapper* p = core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) n++;
    return n;
}

IKavSimCapture* ControlOf(CFilterWrapper* pWrapper) {
    IKavSimCapture* pControl = NULL;
    if (pWrapper && pWrapper->GetFilter())
        pWrapper->GetFilter()->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl));
    return pControl;
}

std::string LogLines(IKavSimCapture* pControl, const char* pszStart) {
    std::vector<char> text(1 << 20);
    LONG cch = (LONG)text.size();
    // A log that cannot be read gives the same empty text as one without matching lines.
    if (FAILED(pControl->GetLog(text.data(), &cch))) return "";
    std::string log(text.data()), out;
    for (size_t pos = 0; pos < log.size();) {
        size_t end = log.find('\n', pos);
        // The last line may lack its line feed; it is taken up to the end and gets one in the
        // output.
        std::string line = log.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (line.compare(0, strlen(pszStart), pszStart) == 0) out += line + "\n";
        pos = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
}

}  // namespace cardtest
