// Every bus implementation before Attach: each operation's exact result, and
// the defaults of the interface.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DeviceIoBus.h"
#include "EncoderPropertyBus.h"
#include "KsPropertyBus.h"
#include "KsTransferBus.h"
#include "UsbBridgeBus.h"
#include "UsbVendorBus.h"
#include "SimCard.h"

using namespace simhw;

namespace {

// Columns of the table: an Op's value is the index of its name in kOpNames and of its result in
// Row::expected, so all three must keep one order. kOpCount stays last, as it sizes both arrays.
enum Op {
    kEnable, kReadByte, kWriteByte, kReadBytes, kWriteBytes, kSetControl, kGpioRead, kGpioWrite, kGpioWriteDelayed,
    kSetNotifyEvent, kEnableNotify, kDisableNotify, kSetNotifyOption, kSetResetLine, kWriteBridge, kReadBridge,
    kSetAuxReset, kOpCount
};
const char* const kOpNames[kOpCount] = {
    "Enable", "ReadByte", "WriteByte", "ReadBytes", "WriteBytes", "SetControl", "GpioRead", "GpioWrite",
    "GpioWriteDelayed", "SetNotifyEvent", "EnableNotify", "DisableNotify", "SetNotifyOption", "SetResetLine",
    "WriteBridgeRegister", "ReadBridgeRegister", "SetAuxResetLine"};

// Makes one call with fixed arguments, so results differ by bus and not by input. Only the HRESULT
// is kept; values read go to locals.
HRESULT RunOp(CBusAccess& bus, Op op) {
    BYTE buffer[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0};
    BYTE value = 0;
    DWORD dw = 0;
    switch (op) {
    case kEnable: return bus.Enable(1);
    case kReadByte: return bus.ReadByte(0xA0, 0, &value);
    case kWriteByte: return bus.WriteByte(0xA0, 0, 1);
    case kReadBytes: return bus.ReadBytes(buffer, 1);
    case kWriteBytes: return bus.WriteBytes(buffer, 3);
    case kSetControl: return bus.SetControl(1);
    case kGpioRead: return bus.GpioRead(&dw);
    case kGpioWrite: return bus.GpioWrite(1, 1);
    case kGpioWriteDelayed: return bus.GpioWriteDelayed(1, 1, 0);
    case kSetNotifyEvent: return bus.SetNotifyEvent(NULL);
    case kEnableNotify: return bus.EnableNotify(1);
    case kDisableNotify: return bus.DisableNotify();
    case kSetNotifyOption: return bus.SetNotifyOption(1);
    case kSetResetLine: return bus.SetResetLine(TRUE);
    case kWriteBridge: return bus.WriteBridgeRegister(0x38, 1);
    case kReadBridge: return bus.ReadBridgeRegister(0x38, &value);
    case kSetAuxReset: return bus.SetAuxResetLine(TRUE);
    default: return E_UNEXPECTED;
    }
}

struct Row {
    const char* name;
    std::function<CBusAccess*()> create;
    // One result per Op, 17 in all. A row with fewer values still compiles: the rest become 0, so
    // a forgotten column reads as expected success.
    HRESULT expected[kOpCount];
};

// A plain 0 in the rows is success. The comparison is exact, so F in place of N or P fails the
// test although all are errors.
const HRESULT F = E_FAIL, N = E_NOTIMPL, H = HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), P = E_POINTER;

// SetAuxResetLine, the last column, is 0 except for CUsbVendorBusB, which overrides it with a pin
// write that fails before Attach. CUsbVendorBusA and CUsbVendorBusC part at SetControl, N against
// 0, the fixed results in their classes.
const Row kRows[] = {
    {"CKsPropertyBusA", [] { return new CKsPropertyBusA; }, {F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, 0}},
    {"CKsPropertyBusB", [] { return new CKsPropertyBusB; }, {F, F, F, F, F, F, F, F, F, 0, 0, 0, 0, 0, F, F, 0}},
    {"CKsPropertyBusC", [] { return new CKsPropertyBusC; }, {F, F, F, F, F, F, F, F, F, 0, 0, 0, 0, F, F, F, 0}},
    {"CLockedKsPropertyBus", [] { return new CLockedKsPropertyBus; }, {F, F, F, F, F, F, F, F, F, 0, 0, 0, 0, 0, F, F, 0}},
    {"CAltKsPropertyBus", [] { return new CAltKsPropertyBus; }, {F, F, F, F, F, F, F, F, F, 0, 0, 0, 0, 0, F, F, 0}},
    {"CNullBus", [] { return new CNullBus; }, {N, N, N, N, N, N, N, N, N, 0, 0, 0, 0, N, N, N, 0}},
    {"CUsbBridgeBus", [] { return new CUsbBridgeBus; }, {0, F, F, F, F, 0, F, F, F, 0, 0, 0, 0, 0, F, F, 0}},
    {"CDeviceIoBus", [] { return new CDeviceIoBus; }, {0, H, H, H, H, N, N, H, H, 0, 0, 0, 0, H, F, F, 0}},
    {"CKsIoctlBus", [] { return new CKsIoctlBus; }, {0, F, F, F, F, 0, F, F, F, 0, 0, 0, 0, 0, F, F, 0}},
    {"CKsTransferBus", [] { return new CKsTransferBus; }, {0, P, P, P, P, 0, P, P, P, 0, 0, 0, 0, P, N, N, 0}},
    {"CEncoderPropertyBus", [] { return new CEncoderPropertyBus; }, {F, F, F, F, F, N, N, N, N, 0, 0, 0, 0, 0, F, F, 0}},
    {"CEncoderPropertyBusB", [] { return new CEncoderPropertyBusB; }, {F, F, F, F, F, N, N, N, N, 0, 0, 0, 0, F, F, F, 0}},
    {"CUsbVendorBusA", [] { return new CUsbVendorBusA; }, {0, F, F, F, F, N, N, F, F, 0, 0, 0, 0, F, F, F, 0}},
    {"CUsbVendorBusB", [] { return new CUsbVendorBusB; }, {0, F, F, F, F, N, N, F, F, 0, 0, 0, 0, F, F, F, F}},
    {"CUsbVendorBusC", [] { return new CUsbVendorBusC; }, {0, F, F, F, F, 0, F, F, F, 0, 0, 0, 0, F, F, F, 0}},
};

TEST(BusAccessTable, EveryOperationBeforeAttach) {
    for (const Row& row : kRows) {
        // One object takes the whole row in Op order, so an operation that changed its state would
        // affect those after it. The next row starts with a new bus.
        std::unique_ptr<CBusAccess> bus(row.create());
        for (int op = 0; op < kOpCount; ++op)
            EXPECT_EQ(row.expected[op], RunOp(*bus, Op(op))) << row.name << "::" << kOpNames[op];
    }
}

// A bus that only has the interface's own GPIO write: the delayed write is
// that write, delay ignored.
class CRecordingBus : public CBusAccess {
public:
    // The class overrides none of the notify, reset, bridge register and delayed write operations,
    // so calls to them reach the code of CBusAccess.
    HRESULT Attach(IUnknown*, void*) override { return S_OK; }
    HRESULT Enable(BYTE) override { return S_OK; }
    HRESULT ReadByte(BYTE, int, BYTE*) override { return S_OK; }
    HRESULT WriteByte(BYTE, int, BYTE) override { return S_OK; }
    HRESULT ReadBytes(BYTE*, int) override { return S_OK; }
    HRESULT WriteBytes(BYTE*, int) override { return S_OK; }
    HRESULT SetControl(BYTE) override { return S_OK; }
    HRESULT GpioRead(DWORD*) override { return S_OK; }
    HRESULT GpioWrite(DWORD value, DWORD mask) override {
        m_calls.push_back({value, mask});
        // Differs from S_OK and the error codes used here, so a caller returning it must have
        // passed on the result of GpioWrite.
        return 0x1234;
    }
    std::vector<std::pair<DWORD, DWORD>> m_calls;
};

TEST(BusAccessTable, InterfaceDefaults) {
    CRecordingBus bus;
    DWORD start = GetTickCount();
    EXPECT_EQ(0x1234, bus.GpioWriteDelayed(0x55, 0xF0, 500));
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 0x20, 32 ms. The limit of 400 lies below the requested 500, so a real wait would fail here.
    EXPECT_LT(GetTickCount() - start, 400u);   // the delay is not taken
    ASSERT_EQ(1u, bus.m_calls.size());
    // The mask is handed on, not applied: 0x55 & 0xF0 would have arrived as 0x50.
    EXPECT_EQ(0x55u, bus.m_calls[0].first);
    EXPECT_EQ(0xF0u, bus.m_calls[0].second);
    BYTE b = 0;
    // Bridge register access fails by default, while the notify and reset defaults report success,
    // so a bus without those features needs no override.
    EXPECT_EQ(E_FAIL, bus.WriteBridgeRegister(1, 1));
    EXPECT_EQ(E_FAIL, bus.ReadBridgeRegister(1, &b));
    EXPECT_EQ(0, bus.SetNotifyEvent(NULL));
    EXPECT_EQ(0, bus.EnableNotify(0));
    EXPECT_EQ(0, bus.DisableNotify());
    EXPECT_EQ(0, bus.SetNotifyOption(0));
    EXPECT_EQ(0, bus.SetResetLine(TRUE));
    EXPECT_EQ(0, bus.SetAuxResetLine(TRUE));
}

TEST(BusAccessTable, DestructorReleasesTheFilter) {
    CSimCard card;
    // Later counts are compared with this one, so references the card itself holds do not matter.
    LONG baseline = card.Filter()->RefCount();
    std::function<CBusAccess*()> creators[] = {
        [] { return new CKsPropertyBusA; }, [] { return new CKsPropertyBusB; }, [] { return new CKsPropertyBusC; },
        [] { return new CLockedKsPropertyBus; }, [] { return new CAltKsPropertyBus; },
        [] { return new CEncoderPropertyBus; }, [] { return new CKsTransferBus; },
        [] { return new CUsbVendorBusA; }, [] { return new CUsbVendorBusB; }, [] { return new CUsbVendorBusC; }};
    for (auto& create : creators) {
        std::unique_ptr<CBusAccess> bus(create());
        ASSERT_EQ(S_OK, bus->Attach(card.Unknown(), NULL));
        ASSERT_EQ(S_OK, bus->Attach(card.Unknown(), NULL));   // a second Attach keeps one reference
        EXPECT_EQ(baseline + 1, card.Filter()->RefCount());
        // Deleting the bus must give back its one reference. CUsbVendorBusC declares no
        // destructor; its CUsbVendorRequest member holds the pointer, so that member's destructor
        // has to do it.
        bus.reset();
        EXPECT_EQ(baseline, card.Filter()->RefCount());
    }
}

}  // namespace
