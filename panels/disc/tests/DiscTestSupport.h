// What the disc tests share: a window that records every WM_BURNER_EVENT
// (texts copied, whether it came from another thread), the stand-ins'
// settings reset to a test's own folders, small program streams, and runs
// of the job pumped to their end.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "DiscJob.h"
#include "StandinSettings.h"

struct DiscEvent {
    int nCode;
    LPARAM lValue;
    std::string strText;     // of DISC_EVENT_TEXT
    BOOL bFromOtherThread;   // sent by another thread
};

class CDiscEventWindow {
public:
    CDiscEventWindow();
    ~CDiscEventWindow();
    HWND GetHwnd() const { return m_hWnd; }

    std::vector<DiscEvent> m_events;
    // Called for each event inside its handling (may cancel the job, put a
    // disc in, ...).
    std::function<void(const DiscEvent&)> m_onEvent;

    // The codes without progress and text, failures as "code/detail".
    std::vector<std::string> Steps() const;
    std::vector<int> Values(int nCode) const;
    std::vector<std::string> Texts() const;
    void Clear() { m_events.clear(); }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd;
};

// A fresh folder per test for the stand-ins: discs, logs, work folder.
class CDiscTestFolders {
public:
    explicit CDiscTestFolders(const std::string& strTag);
    ~CDiscTestFolders();

    std::string m_strRoot;
    std::string m_strDiscs;       // the burner's disc folder
    std::string m_strWork;        // <root>\Orvanta_Tmp
    std::string m_strBurnerLog, m_strAuthorLog;

    std::string DiscOf(int nDevice) const;   // the folder of a recorder's disc
    std::string BurnerLog() const;
    std::string AuthorLog() const;
    // A small program stream (a pack header, then repeatable bytes).
    std::string MakeStream(const std::string& strName, int nBytes) const;
};

CStandinSettings BurnerSettings();
CStandinSettings AuthorSettings();
CStandinSettings DeviceSettings(int nDevice);

// Pumps messages until the job's run has ended (FALSE after the time).
BOOL PumpUntilIdle(const CDiscJob& job, double dTimeoutMs = 20000);
// A job set up on the test's folders with the window as notify window.
void PrepareJob(CDiscJob& job, const CDiscTestFolders& folders, HWND hNotify);
// The job's list: reset, parameters, the sources.
void QueueSources(CDiscJob& job, const std::vector<std::string>& sources);
BOOL PathExists(const std::string& strPath);
