// Model 95: a TDA8275A silicon tuner behind the I2C gate of a TDA8290 IF
// demodulator, programmed register by register in Hz.
#pragma once

#include "TunerBase.h"

// Register access with retries (three attempts per access). Only S_OK counts:
// some transports report a transfer they did not carry out with a positive code.
class CTunerRegisterAccess {
public:
    explicit CTunerRegisterAccess(CBusAccess* pBus) : m_pBus(pBus) {}
    virtual ~CTunerRegisterAccess() {}
    virtual BOOL WriteRegister(BYTE address, BYTE reg, BYTE value);
    virtual BOOL ReadRegister(BYTE address, BYTE reg, BYTE* pValue);
    virtual BOOL WriteBlock(BYTE address, const BYTE* pData, long n);

    CBusAccess* m_pBus;
};

class CTda8290 {
public:
    // A register read is given this many rounds of the adapter's three
    // attempts before it is reported as failed.
    static const int kReadRounds = 3;

    explicit CTda8290(CTunerRegisterAccess* pAccess);

    void Init();
    // Chooses the standard byte and IF; FALSE when the register 0x01 write failed.
    BOOL SetStandard(long standard);
    void ApplyStandard(long standard);

    BOOL WriteRegister(BYTE reg, BYTE value) { return m_pAccess->WriteRegister(m_byAddress, reg, value); }
    BOOL ReadRegister(BYTE reg, BYTE* pValue);

    long GetIfHz() const { return m_nIfHz; }
    BYTE GetNtscFlag() const { return m_byNtscM; }
    BYTE GetStandardByte() const { return m_byStandard; }
    long GetStandard() const { return m_nStandard; }

private:
    CTunerRegisterAccess* m_pAccess;
    BYTE m_byAddress;  // 0x96 for writes, 0x97 for reads
    long m_nIfHz;
    BYTE m_byNtscM;
    BYTE m_byStandard;
    long m_nStandard;
};

class CTda8275 {
public:
    explicit CTda8275(CTunerRegisterAccess* pAccess);
    ~CTda8275();

    void Init();
    BOOL Tune(unsigned long fHz, long standard);
    BOOL PllSetup(unsigned long fHz, unsigned long ifHz, BYTE ntscFlag, BOOL bFirstPass);

    // Band-table row of a local-oscillator frequency (0..25).
    static int BandRow(unsigned long loHz);

    CTda8290& Demod() { return m_demod; }
    const BYTE* Registers() const { return m_reg; }

private:
    BOOL WriteSub(int index);  // register image entry to sub-address index*0x10
    void WriteBlock();
    void OpenGate() { m_demod.WriteRegister(0x21, 0xC0); }
    void CloseGate() { m_demod.WriteRegister(0x21, 0x80); }
    void Wait(DWORD ms) { WaitForSingleObject(m_hWait, ms); }

    CTunerRegisterAccess* m_pAccess;
    BYTE m_byAddress;
    BYTE m_reg[13];
    HANDLE m_hWait;
    CTda8290 m_demod;
};

class CPHILIPSTDA8275A : public CTunerBase {
public:
    explicit CPHILIPSTDA8275A(CBusAccess* pBus);
    ~CPHILIPSTDA8275A() override { StopChannelSearch(); }

    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;

    CTunerRegisterAccess m_access;
    CTda8275 m_tda8275;
};
