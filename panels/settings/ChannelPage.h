// The TV page: the channel list with names, frequencies and favourite
// marks, tuning by click, fine tuning and typed frequencies, renaming,
// favourites, new, delete and reordering, country, signal type and
// standard. It works on the main frame's channel list.
#pragma once

#include "SettingsPage.h"

class CChannelEntry;

class CChannelPage : public CSettingsPage {
public:
    explicit CChannelPage(CWnd* pParent);

    void SaveChanges() override;
    void RevertChanges() override;
    void ApplyChanges() override;
    BOOL OnInitDialog() override;

    void FillRows();
    void FillCityCombo();
    void SetChannelRow(int nRow, BOOL bFavourite, LPCSTR pszName, UINT nKHz);
    // A row inserted at nRow from a channel entry.
    void InsertChannelRow(int nRow, const CChannelEntry& entry, BOOL bFavourite);
    // The same on the list control given by its handle.
    void SetListRow(HWND hList, int nRow, BOOL bFavourite, LPCSTR pszName, UINT nKHz);
    void InsertListRow(HWND hList, int nRow, const CChannelEntry& entry, BOOL bFavourite);
    // The frame's "Up" and "Down": the previous or next channel (favourite
    // with the filter), wrapping around; not during a search.
    void PreviousChannel();
    void NextChannel();
    void ToggleFavouriteRow(int nRow);
    BOOL IsRowFavourite(int nRow) const;
    void ShowRowInEdits(int nRow);
    void SelectChannel(int nRow);
    void SelectCurrentRow();
    void SaveTvSettings();
    void WriteCurrentChannel();
    UINT GetSelectedCountryCode() const;
    CString SelectedCityName() const;
    int SelectedRow() const;
    // The channel search from the page's button or the frame's command: asks,
    // then starts or stops it. ScanEnded: the page after a search's end.
    void OnScan();
    void ScanEnded();
    void EnableControls(BOOL bOn);
    // The frame's lists show all channels or the favourites; the channel
    // tuned is one they show (the current one when it may stay), selected
    // in the browser's list box and on the page.
    void ShowFavourites(BOOL bOn, int nPreferred);
    void RefreshFavouritesListBox(int nRow);
    // The timed recording's switch of the favourites filter.
    void SetFavouritesOnly(int n, BOOL bOn);
    // The channel becomes current, is tuned and selected in the lists.
    void MakeCurrent(int nRow);
    // A channel name as it may be stored: no line breaks (TVChannel.txt
    // holds one channel a line), at most 14 characters.
    static CString CleanChannelName(const CString& strName);

    int m_nFrequency;
    CString m_strName;
    BOOL m_bFavouritesOnly, m_bKeepNames;
    int m_nCountryIndex, m_nCityIndex, m_nStandardIndex, m_nSignalType;
    BOOL m_bScanning;

protected:
    void StepChannel(int nDelta);
    void SwapRows(int nFirst, int nMoved);
    // The browser's channel list box alone: the shown channels, or the
    // favourites among them with the frame's filter on.
    void FillBrowserList();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnterFrequency();
    afx_msg void OnFavourite();
    afx_msg void OnDeleteChannel();
    afx_msg void OnRename();
    afx_msg void OnNewChannel();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnSignalType();
    afx_msg void OnStandardChange();
    afx_msg void OnCityChange();
    afx_msg void OnCountryChange();
    afx_msg void OnModified();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFineTune(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
