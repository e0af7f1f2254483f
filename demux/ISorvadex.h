// Identities of the filter library and its control interface.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {62FF9502-C817-411C-BA49-63743EB350DE}
static const GUID CLSID_DemuxFilter = {0x62ff9502, 0xc817, 0x411c, {0xba, 0x49, 0x63, 0x74, 0x3e, 0xb3, 0x50, 0xde}};
// {26707112-CCB8-4172-9A70-C9FF7B52B57F}
static const GUID IID_ISorvadex_Orvanta = {0x26707112, 0xccb8, 0x4172, {0x9a, 0x70, 0xc9, 0xff, 0x7b, 0x52, 0xb5, 0x7f}};
// {09DDBA46-FD3F-4238-BCB0-CED8B9CA6FF5}
static const GUID CLSID_DemuxPropertyPage = {0x09ddba46, 0xfd3f, 0x4238, {0xbc, 0xb0, 0xce, 0xd8, 0xb9, 0xca, 0x6f, 0xf5}};

// The filter's control interface; the order of the methods is fixed.
struct ISorvadex_Orvanta : public IUnknown {
    // The long settings act as switches: the property page takes a nonzero value as on and writes
    // back 1 or 0.
    virtual HRESULT STDMETHODCALLTYPE get_EnableCreateDeliverThread(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EnableCreateDeliverThread(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EnableAVSync(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EnableAVSync(long value) = 0;
    // The property page shows this with two decimals and lets it be edited only while AV sync is
    // checked.
    virtual HRESULT STDMETHODCALLTYPE get_AVIntervalTime(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AVIntervalTime(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OnlyForMpeg1(long* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OnlyForMpeg1(long value) = 0;
    // The property page calls this straight from its button, without waiting for Apply.
    virtual HRESULT STDMETHODCALLTYPE StartNewMediaType() = 0;
    // Callers reach methods by table position, so one inserted above this would misdirect clients
    // built with the present order.
    virtual HRESULT STDMETHODCALLTYPE StopReceiveData() = 0;
};
