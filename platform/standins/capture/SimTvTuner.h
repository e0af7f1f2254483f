// The driver tuner filter of the cards that publish one: IAMTVTuner over the
// PLL tuner on the card's bus (a channel is a carrier of the band, in band
// order), and the driver's property sets like the capture filter, since some
// programs attach their bus to the tuner filter.
#pragma once

#include "SimControl.h"
#include "Streams.h"

// Presents a card's TV tuner as a DirectShow filter of its own, with no pins and so no stream. A
// program works it through two faces: the IAMTVTuner calls for channel, input and frequency, and
// IKsPropertySet for the driver's raw property sets. What a program selects is kept in plain
// fields that start from fixed defaults. The capture filter can create it through CreateInstance,
// hold it as a companion and hand out its IAMTVTuner.
class CSimTvTuner : public CBaseFilter, public CSimControl, public IAMTVTuner, public IKsPropertySet {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    // With no pins the filter cannot be connected in a graph. It is reached through its
    // interfaces, or as a member of the graph's filter list.
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return NULL; }

    // IAMTuner
    STDMETHODIMP put_Channel(LONG lChannel, LONG lVideoSubChannel, LONG lAudioSubChannel) override;
    STDMETHODIMP get_Channel(LONG* plChannel, LONG* plVideoSubChannel, LONG* plAudioSubChannel) override;
    STDMETHODIMP ChannelMinMax(LONG* plMin, LONG* plMax) override;
    STDMETHODIMP put_CountryCode(LONG lCountry) override;
    STDMETHODIMP get_CountryCode(LONG* plCountry) override;
    STDMETHODIMP put_TuningSpace(LONG lTuningSpace) override;
    STDMETHODIMP get_TuningSpace(LONG* plTuningSpace) override;
    // Logon and Logout accept any user and keep nothing, so tuning does not depend on a session.
    STDMETHODIMP Logon(HANDLE hUser) override { return S_OK; }
    STDMETHODIMP Logout() override { return S_OK; }
    STDMETHODIMP SignalPresent(LONG* plSignalStrength) override;
    STDMETHODIMP put_Mode(AMTunerModeType mode) override;
    STDMETHODIMP get_Mode(AMTunerModeType* pMode) override;
    STDMETHODIMP GetAvailableModes(LONG* plModes) override;
    // Callbacks are refused, so a program that wants the signal state has to ask SignalPresent
    // itself.
    STDMETHODIMP RegisterNotificationCallBack(IAMTunerNotification*, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP UnRegisterNotificationCallBack(IAMTunerNotification*) override { return E_NOTIMPL; }
    // IAMTVTuner
    STDMETHODIMP get_AvailableTVFormats(LONG* plStandards) override;
    STDMETHODIMP get_TVFormat(LONG* plStandard) override;
    STDMETHODIMP AutoTune(LONG lChannel, LONG* plFoundSignal) override;
    // Reports success without storing a frequency. A caller can go through the usual scan and
    // store sequence, but nothing is kept here.
    STDMETHODIMP StoreAutoTune() override { return S_OK; }
    STDMETHODIMP get_NumInputConnections(LONG* plNumInputs) override;
    STDMETHODIMP put_InputType(LONG lIndex, TunerInputType inputType) override;
    STDMETHODIMP get_InputType(LONG lIndex, TunerInputType* pInputType) override;
    STDMETHODIMP put_ConnectInput(LONG lIndex) override;
    STDMETHODIMP get_ConnectInput(LONG* plIndex) override;
    STDMETHODIMP get_VideoFrequency(LONG* plFreq) override;
    STDMETHODIMP get_AudioFrequency(LONG* plFreq) override;
    // IKsPropertySet
    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;

private:
    // Private, so instances come from CreateInstance, which has the class factory signature that
    // the capture filter's companion table also uses.
    CSimTvTuner(LPUNKNOWN pUnk, HRESULT* phr);
    CCritSec m_csFilter;
    LONG m_lChannel = 0;
    LONG m_lCountry = 86;
    LONG m_lTuningSpace = 0;
    LONG m_lInput = 0;
    TunerInputType m_inputType = TunerInputCable;
    AMTunerModeType m_mode = AMTUNER_MODE_TV;
};
