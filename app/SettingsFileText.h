// The settings file's text read and changed byte for byte, by the rules the
// profile functions read it with: lines end at CR or LF; blanks (tab to
// CR, space, ^Z) around a line, a name and a value do not count; "[name]"
// (up to the last ']') starts a section; a key line is split at its first
// '='; sections and keys match without regard to case, the first section of
// a name and its first key; a value in matching quotes loses them. The
// profile functions themselves turn the whole file into the code page's
// characters and back: a byte that is no character of it became '?' in
// every line, and one read gave another.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>

// Whether the profile functions read and write the bytes exactly: text with
// the UTF-16 mark, or with the UTF-8 mark and UTF-8 after it.
BOOL IsProfileEncodedText(const std::string& text);

// The keys of one text, looked up by these rules in an index made by one
// pass over the text at the first lookup: a load that reads many keys splits
// the text once.
class CSettingTextIndex {
public:
    explicit CSettingTextIndex(std::string text);
    const std::string& Text() const { return m_text; }
    // The key's value as GetPrivateProfileString gives it (at most cchMax - 1
    // bytes, a character never cut); FALSE (value empty) when the section or
    // the key is missing.
    BOOL Find(LPCSTR pszSection, LPCSTR pszKey, std::string& value, size_t cchMax = 1024) const;

private:
    struct ValueAt {
        BOOL bValue;
        size_t valueBegin, valueEnd;
    };
    static std::string NameKey(const char* p, size_t cb);
    void Index() const;

    const std::string m_text;
    mutable BOOL m_bIndexed;
    mutable std::unordered_map<std::string, std::unordered_map<std::string, ValueAt>> m_sections;
};

// The text with the key set as WritePrivateProfileString sets it (leading
// blanks of the value dropped; a NULL value removes the key): only the
// key's line changes (the bytes after '=' and its blanks), or one line
// "key=value" joins the end of the section, or "[section]" and that line
// the end of the text. FALSE when the key already holds the value.
BOOL SetSettingText(std::string& text, LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue);
