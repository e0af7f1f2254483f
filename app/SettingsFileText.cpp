/*
 * Finds and changes keys in a settings text held in memory, working on byte offsets so that
 * untouched lines keep their exact bytes. SplitLines cuts the text into classified lines, and both
 * paths build on it: CSettingTextIndex turns them into a map for repeated lookups, while
 * SetSettingText uses FindPlace to find the one spot to edit. Both must agree on names and on the
 * first section and key winning, or a value written would not be the value read. Offsets hold only
 * for the text they were made from.
 */
#include "SettingsFileText.h"

#include <unordered_map>
#include <vector>

namespace {

BOOL IsBlank(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20; }
// The second byte of a two-byte character can equal an ASCII letter or a bracket, so scans must
// step over both bytes together. Callers cast to unsigned char because a plain char may be
// negative here.
BOOL IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
unsigned char Folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : c; }

// Names compare without regard to the case of ASCII letters; a two-byte
// character compares as it is.
BOOL SameName(const char* a, size_t cbA, const char* b, size_t cbB) {
    // Folding never changes a name's length, so different lengths can't match.
    if (cbA != cbB) return FALSE;
    for (size_t i = 0; i < cbA;) {
        const unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        // Second bytes are compared unfolded: 0x81 0x41 and 0x81 0x61 are different characters,
        // although 0x41 and 0x61 are "A" and "a". A lead byte at the very end counts as a single
        // byte.
        if (IsLeadByte(ca) && i + 1 < cbA) {
            if (ca != cb || a[i + 1] != b[i + 1]) return FALSE;
            i += 2;
            continue;
        }
        if (Folded(ca) != Folded(cb)) return FALSE;
        ++i;
    }
    return TRUE;
}

// A name given by the caller, without its blanks.
std::string TrimmedName(LPCSTR psz) {
    std::string s = psz ? psz : "";
    size_t b = 0, e = s.size();
    while (b < e && IsBlank((unsigned char)s[b])) ++b;
    while (e > b && IsBlank((unsigned char)s[e - 1])) --e;
    return s.substr(b, e - b);
}

// kKey is everything that is neither blank nor a header: lines without '=', lines starting with
// ';' and a '[' line that has no ']'.
enum LineKind { kBlank, kHeader, kKey };

// One line of the text: its bytes [begin, end), the line end up to next;
// the name (a section's or a key's) and, after '=', the value.
struct Line {
    // All positions are offsets into the whole text. Names and values exclude the blanks around
    // them; fields that don't apply to the line's kind stay 0.
    size_t begin, end, next;
    LineKind kind;
    size_t nameBegin, nameEnd;
    BOOL bValue;
    size_t valueBegin, valueEnd;
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t pos = 0;
    // The UTF-8 mark of a file that is not read as UTF-8 is no part of its
    // first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < text.size()) {
        Line line = {};
        line.begin = pos;
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        line.end = end;
        line.next = end;
        // CR LF counts as one line end, a lone CR or LF also as one. LF CR makes two, with a blank
        // line between. Only a last line without an end keeps next equal to end, which
        // SetSettingText relies on.
        if (line.next < text.size() && text[line.next] == '\r') ++line.next;
        if (line.next < text.size() && text[line.next] == '\n' && (line.next == end || text[end] == '\r')) ++line.next;
        pos = line.next;
        size_t b = line.begin, e = line.end;
        while (b < e && IsBlank((unsigned char)text[b])) ++b;
        while (e > b && IsBlank((unsigned char)text[e - 1])) --e;
        line.kind = b < e ? kKey : kBlank;
        if (line.kind == kBlank) {
            lines.push_back(line);
            continue;
        }
        if (text[b] == '[') {
            size_t close = std::string::npos;
            for (size_t i = b + 1; i < e;) {
                if (IsLeadByte((unsigned char)text[i]) && i + 1 < e) {
                    i += 2;
                    continue;
                }
                // The scan goes on to the last ']', so "[a]b] x" names the section "a]b" and what
                // follows is ignored.
                if (text[i] == ']') close = i;
                ++i;
            }
            if (close != std::string::npos) {
                size_t nb = b + 1, ne = close;
                while (nb < ne && IsBlank((unsigned char)text[nb])) ++nb;
                while (ne > nb && IsBlank((unsigned char)text[ne - 1])) --ne;
                line.kind = kHeader;
                line.nameBegin = nb;
                line.nameEnd = ne;
                lines.push_back(line);
                continue;
            }
        }
        // A key line ('=' is never the second byte of a character).
        const size_t eq = text.find('=', b);
        line.nameBegin = b;
        // The search for '=' runs on past this line, so a hit at or after e belongs to a later
        // one. " Hue = 12 " gives the name "Hue" and the value "12"; "Hue=" has an empty value but
        // still sets bValue.
        if (eq != std::string::npos && eq < e) {
            size_t ne = eq, vb = eq + 1;
            while (ne > b && IsBlank((unsigned char)text[ne - 1])) --ne;
            while (vb < e && IsBlank((unsigned char)text[vb])) ++vb;
            line.nameEnd = ne;
            line.bValue = TRUE;
            line.valueBegin = vb;
            line.valueEnd = e;
        } else {
            line.nameEnd = e;
        }
        lines.push_back(line);
    }
    return lines;
}

// Where the section and the key are: the section's header line and its last
// line that is not blank, the key's line; -1 where missing.
struct Place {
    int nHeader = -1, nLast = -1, nKey = -1;
};

Place FindPlace(const std::string& text, const std::vector<Line>& lines, LPCSTR pszSection, LPCSTR pszKey) {
    const std::string section = TrimmedName(pszSection), key = TrimmedName(pszKey);
    Place place;
    for (int i = 0; i < (int)lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == kHeader) {
            // Any header after the match ends the section, so a later section of the same name is
            // never searched.
            if (place.nHeader >= 0) break;  // only the first section of the name
            if (SameName(text.data() + line.nameBegin, line.nameEnd - line.nameBegin, section.data(), section.size())) {
                place.nHeader = i;
                place.nLast = i;
            }
            continue;
        }
        if (place.nHeader < 0 || line.kind == kBlank) continue;
        // Blank lines don't move nLast, so a new key goes above the blank lines that part this
        // section from the next.
        place.nLast = i;
        if (place.nKey < 0 &&
            SameName(text.data() + line.nameBegin, line.nameEnd - line.nameBegin, key.data(), key.size()))
            place.nKey = i;
    }
    return place;
}

}  // namespace

// A name as SameName compares it: ASCII letters in lower case, the two
// bytes of a character as they are.
std::string CSettingTextIndex::NameKey(const char* p, size_t cb) {
    // The folding must stay the same as in SameName; otherwise Find and SetSettingText would take
    // different lines for the same key.
    std::string key(p, cb);
    for (size_t i = 0; i < cb;) {
        if (IsLeadByte((unsigned char)key[i]) && i + 1 < cb) {
            i += 2;
            continue;
        }
        key[i] = (char)Folded((unsigned char)key[i]);
        ++i;
    }
    return key;
}

BOOL IsProfileEncodedText(const std::string& text) {
    if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        return TRUE;
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) return FALSE;
    // MultiByteToWideChar fails on a length of 0, so a text of only the mark is answered before
    // the call.
    if (text.size() == 3) return TRUE;
    // With MB_ERR_INVALID_CHARS the call returns 0 on the first invalid sequence, so a positive
    // count means that all of the rest is UTF-8.
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + 3, (int)(text.size() - 3), NULL, 0) > 0;
}

CSettingTextIndex::CSettingTextIndex(std::string text) : m_text(std::move(text)), m_bIndexed(FALSE) {}

// Const, yet it fills mutable members, so the first lookup on an object must not run on two
// threads at once. The stored offsets stay valid because m_text is const.
void CSettingTextIndex::Index() const {
    m_bIndexed = TRUE;
    const std::vector<Line> lines = SplitLines(m_text);
    std::unordered_map<std::string, ValueAt>* pKeys = NULL;  // the section's keys, NULL past a repeated name
    for (const Line& line : lines) {
        if (line.kind == kHeader) {
            auto added = m_sections.emplace(NameKey(m_text.data() + line.nameBegin, line.nameEnd - line.nameBegin),
                                            std::unordered_map<std::string, ValueAt>());
            // The pointer survives later insertions, as unordered_map does not move its elements.
            // Keys before the first header or under a repeated one meet a NULL pointer and are
            // skipped.
            pKeys = added.second ? &added.first->second : NULL;
            continue;
        }
        if (pKeys == NULL || line.kind == kBlank) continue;
        const ValueAt at = {line.bValue, line.valueBegin, line.valueEnd};
        // emplace leaves an existing entry alone, so the first of several equal keys wins.
        pKeys->emplace(NameKey(m_text.data() + line.nameBegin, line.nameEnd - line.nameBegin), at);
    }
}

BOOL CSettingTextIndex::Find(LPCSTR pszSection, LPCSTR pszKey, std::string& value, size_t cchMax) const {
    value.clear();
    if (!m_bIndexed) Index();
    const std::string section = TrimmedName(pszSection), key = TrimmedName(pszKey);
    const auto itSection = m_sections.find(NameKey(section.data(), section.size()));
    if (itSection == m_sections.end()) return FALSE;
    const auto itKey = itSection->second.find(NameKey(key.data(), key.size()));
    if (itKey == itSection->second.end()) return FALSE;
    const ValueAt& at = itKey->second;
    // A key without '=' is found but has no value: the result is TRUE with an empty string.
    if (!at.bValue) return TRUE;
    value = m_text.substr(at.valueBegin, at.valueEnd - at.valueBegin);
    // At least two bytes are needed, so a value that is a single quote mark keeps it.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    // The limit applies after the quotes are gone and leaves room for a terminating zero. With
    // cchMax 4, "ab" and a two-byte character give "ab", as 2 + 2 exceeds 3. A cchMax of 0 means
    // no limit.
    if (cchMax > 0 && value.size() > cchMax - 1) {
        size_t cb = 0;
        while (cb < value.size()) {
            const size_t cbChar = IsLeadByte((unsigned char)value[cb]) && cb + 1 < value.size() ? 2 : 1;
            if (cb + cbChar > cchMax - 1) break;
            cb += cbChar;
        }
        value.resize(cb);
    }
    return TRUE;
}

BOOL SetSettingText(std::string& text, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue) {
    // The offsets describe the text before any change, so each branch that uses them makes a
    // single edit and returns.
    const std::vector<Line> lines = SplitLines(text);
    const Place place = FindPlace(text, lines, pszSection, pszKey);
    std::string value = pszValue ? pszValue : "";
    size_t nSkip = 0;
    while (nSkip < value.size() && IsBlank((unsigned char)value[nSkip])) ++nSkip;
    value.erase(0, nSkip);
    if (place.nKey >= 0) {
        const Line& line = lines[place.nKey];
        if (pszValue == NULL) {
            // Takes the line's end along with it. Only the first match goes; a later line with the
            // same key is the one found from then on.
            text.erase(line.begin, line.next - line.begin);
            return TRUE;
        }
        if (!line.bValue) {
            // The line holds only a name, so '=' and the value go right behind it: "Hue" becomes
            // "Hue=12".
            text.insert(line.nameEnd, "=" + value);
            return TRUE;
        }
        // Compared as raw bytes, quotes included, so replacing "12" in quotes with a bare 12
        // counts as a change.
        if (text.compare(line.valueBegin, line.valueEnd - line.valueBegin, value) == 0) return FALSE;
        text.replace(line.valueBegin, line.valueEnd - line.valueBegin, value);
        return TRUE;
    }
    if (pszValue == NULL) return FALSE;
    // New lines end in CR LF whatever line ends the rest of the text uses.
    const std::string keyLine = TrimmedName(pszKey) + "=" + value + "\r\n";
    if (place.nHeader >= 0) {
        const Line& last = lines[place.nLast];
        std::string insert = keyLine;
        if (last.next == last.end) insert = "\r\n" + insert;  // the text's last line, without its end
        // Setting y to 2 in "[A]", "x=1", a blank line and "[B]" puts "y=2" right after "x=1". In
        // a section without keys it goes right after the header.
        text.insert(last.next, insert);
        return TRUE;
    }
    // Without this the new header would be joined to an unfinished last line and not be seen as a
    // section.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
    text += "[" + TrimmedName(pszSection) + "]\r\n" + keyLine;
    return TRUE;
}
