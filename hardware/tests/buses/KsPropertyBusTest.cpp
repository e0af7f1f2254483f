/*
 * Checks the buses that reach a capture card's I2C devices, GPIO pins and bridge registers through
 * kernel-streaming properties. A bus method packs its arguments into a request block at fixed
 * offsets; the simulated filter logs the block, and the card behind it carries it out. The tests
 * read the log for layout and order, and the card for the effect. Some GPIO work takes several
 * requests, so settling times and locking against other threads and processes are tested too.
 * Attach comes before use, and many tests clear the log after it so that the counts cover just the
 * calls under test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "BusTestHelpers.h"
#include "KsPropertyBus.h"
#include "SimCard.h"
#include "TestSupport.h"
#include "transports/SimCardBusSet.h"
#include "contracts/CardBusDriver.h"

using namespace simhw;
using bustest::BridgeAccess;
using bustest::Le32;

namespace {

// One request of the first family's layout, as the driver receives it.
struct ExpectedRequest {
    const char* what;
    ULONG id;
    bool get;
    // Size of the instance part in bytes, not a number of instances.
    ULONG instance;
    std::vector<std::pair<size_t, DWORD>> fields;   // offset -> 32-bit little-endian value
    std::vector<std::pair<size_t, BYTE>> bytes;     // offset -> byte
};

void CheckRequest(const PropertyRequest& r, const ExpectedRequest& e) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(e.id, r.id);
    EXPECT_EQ(e.get, r.get);
    EXPECT_EQ(e.instance, r.instance.size());
    // The data block is 24 bytes longer than the instance, and the offsets below count from its
    // start. A register read with a 32-byte instance therefore has 56 bytes, with the address at
    // 24 and the register at 28.
    EXPECT_EQ(e.instance + 24, r.data.size());
    // Le32 answers 0xDEADBEEF past the end, so a short block fails the comparison here; at() in
    // the next loop throws instead.
    for (auto& f : e.fields) EXPECT_EQ(f.second, Le32(r.data, f.first)) << "field at " << f.first;
    for (auto& b : e.bytes) EXPECT_EQ(b.second, r.data.at(b.first)) << "byte at " << b.first;
}

TEST(KsPropertyBusA, EachOperationSendsItsRequestBlock) {
    CSimCard card;
    CKsPropertyBusA bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    card.Eeprom().SetRegister(0x12, 0x5A);
    // The handle crosses to the driver as a 32-bit field, which is enough because Windows handles
    // have 32 significant bits.
    HANDLE hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
    BYTE value = 0;
    BYTE raw[3] = {0xC2, 0x11, 0x22};

    struct Case {
        std::function<HRESULT()> op;
        ExpectedRequest expected;
    } cases[] = {
        {[&] { return bus.Enable(1); }, {"enable", 1, false, 24, {}, {{24, 1}}}},
        {[&] { return bus.ReadByte(0xA0, 0x12, &value); }, {"register read", 2, true, 32, {{28, 0x12}}, {{24, 0xA0}}}},
        {[&] { return bus.WriteByte(0xA0, 0x13, 0x77); }, {"register write", 2, false, 32, {{28, 0x13}}, {{24, 0xA0}, {32, 0x77}}}},
        {[&] { return bus.SetControl(5); }, {"control", 3, false, 24, {}, {{24, 5}}}},
        {[&] { return bus.SetNotifyEvent(hEvent); }, {"event", 7, false, 24, {{24, DWORD(HandleToLong(hEvent))}}, {}}},
        {[&] { return bus.EnableNotify(0x1234); }, {"notify on", 8, false, 24, {{24, 0x1234}}, {}}},
        {[&] { return bus.DisableNotify(); }, {"notify off", 9, false, 16, {}, {}}},
        {[&] { return bus.SetNotifyOption(9); }, {"option", 10, false, 24, {{24, 9}}, {}}},
    };
    for (auto& c : cases) {
        // Clearing per case makes the single-request check below apply to this operation alone.
        card.Filter()->ClearLog();
        EXPECT_EQ(S_OK, c.op()) << c.expected.what;
        auto log = card.Filter()->Log();
        ASSERT_EQ(1u, log.size()) << c.expected.what;
        EXPECT_TRUE(log[0].set == KSPROPSETID_CardBus);
        CheckRequest(log[0], c.expected);
    }
    EXPECT_EQ(0x5A, value);
    EXPECT_EQ(0x77, card.Eeprom().Register(0x13));
    EXPECT_TRUE(card.CardBusSet().Enabled());

    // Raw block: 280-byte instance, count at 280, the caller's bytes from 24.
    CSimRegisterDevice pll("pll");
    card.Bus().AttachDevice(0xC2, &pll);
    card.Filter()->ClearLog();
    card.Bus().ClearLog();
    // The odd address lets the test see the low bit being cleared, both in the request and in the
    // caller's buffer.
    raw[0] = 0xC3;
    EXPECT_EQ(S_OK, bus.WriteBytes(raw, 3));
    auto log = card.Filter()->Log();
    ASSERT_EQ(1u, log.size());
    // The 256-byte area runs from offset 24 to 279, which puts the count at 280 and the end of the
    // block at 304.
    CheckRequest(log[0], {"raw write", 6, false, 280, {{280, 3}}, {{24, 0xC2}, {25, 0x11}, {26, 0x22}}});
    EXPECT_EQ(0xC2, raw[0]);   // the caller's address byte is made a write address
    EXPECT_EQ(0x22, pll.Register(0x11));
    CloseHandle(hEvent);
}

TEST(KsPropertyBusA, RawReadSetsTheReadAddressAndReturnsTheBytes) {
    CSimCard card;
    CKsPropertyBusA bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    CSimRegisterDevice pll("pll");
    pll.SetRegister(0, 0x47);
    card.Bus().AttachDevice(0xC0, &pll);
    BYTE buffer[1] = {0xC0};
    EXPECT_EQ(S_OK, bus.ReadBytes(buffer, 1));
    auto log = card.Filter()->Log();
    ASSERT_EQ(1u, log.size());
    // The bus adds the read bit to the address in the request. The simulated I2C log keeps address
    // and direction apart, so it shows 0xC0 and a read.
    EXPECT_EQ(0xC1, log[0].data[24]);
    EXPECT_EQ(1u, Le32(log[0].data, 280));
    EXPECT_EQ(0x47, buffer[0]);
    auto i2c = card.Bus().Log();
    ASSERT_EQ(1u, i2c.size());
    EXPECT_TRUE(i2c[0].read);
    EXPECT_EQ(0xC0, i2c[0].address);
}

TEST(KsPropertyBusA, CountsOutsideTheBlockAreRefusedUnsent) {
    CSimCard card;
    CKsPropertyBusA bus;
    CLockedKsPropertyBus locked;
    CAltKsPropertyBus alt;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, locked.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, alt.Attach(card.Unknown(), NULL));
    card.Filter()->ClearLog();
    std::vector<BYTE> big(400, 0xC0);
    // The same limits hold for the three classes: a raw write of the address alone, a raw read of
    // nothing, and a block above 256 bytes are refused.
    CBusAccess* buses[] = {&bus, &locked, &alt};
    for (CBusAccess* b : buses) {
        EXPECT_EQ(E_INVALIDARG, b->WriteBytes(big.data(), 1));
        EXPECT_EQ(E_INVALIDARG, b->ReadBytes(big.data(), 0));
        EXPECT_EQ(E_INVALIDARG, b->WriteBytes(big.data(), 257));
        EXPECT_EQ(E_INVALIDARG, b->ReadBytes(big.data(), 257));
        EXPECT_EQ(E_INVALIDARG, b->ReadByte(0xA0, -1, big.data()));
        EXPECT_EQ(E_INVALIDARG, b->WriteByte(0xA0, -1, 0));
        EXPECT_EQ(E_POINTER, b->ReadByte(0xA0, 0, NULL));
        EXPECT_EQ(E_POINTER, b->ReadBytes(NULL, 1));
        EXPECT_EQ(E_POINTER, b->GpioRead(NULL));
    }
    // One check after the loop covers the 27 calls: none of them got as far as a request.
    EXPECT_TRUE(card.Filter()->Log().empty());
    // 256 bytes is the largest block and goes through.
    CSimEeprom big2;
    card.Bus().AttachDevice(0xA2, &big2);
    big[0] = 0xA2;
    big[1] = 0;
    EXPECT_EQ(S_OK, bus.WriteBytes(big.data(), 256));
    // Address and register number take two of the 256 bytes, so 254 are stored.
    EXPECT_EQ(254, big2.WriteCount());
}

// A write goes mode, mode with bit 31 added, data, idle mode. For the value 0x2000 and the mask
// 0x3000 the words are 0x3000, 0x80003000, 0x2000 and 0x80003000.
std::vector<BridgeAccess> GpioWriteSequence(DWORD value, DWORD mask) {
    return {{false, 0x1B0, mask}, {false, 0x1B0, mask | 0x80000000}, {false, 0x1B4, value}, {false, 0x1B0, 0x80003000}};
}

TEST(KsPropertyBusFirstFamily, GpioGoesThroughTheModeAndDataRegisters) {
    CSimCard card;
    std::unique_ptr<CBusAccess> buses[] = {std::unique_ptr<CBusAccess>(new CKsPropertyBusA),
                                           std::unique_ptr<CBusAccess>(new CKsPropertyBusB),
                                           std::unique_ptr<CBusAccess>(new CKsPropertyBusC)};
    for (auto& bus : buses) {
        ASSERT_EQ(S_OK, bus->Attach(card.Unknown(), NULL));
        card.Filter()->ClearLog();
        EXPECT_EQ(S_OK, bus->GpioWrite(0x00002000, 0x00003000));
        EXPECT_EQ(GpioWriteSequence(0x2000, 0x3000), bustest::BridgeAccesses(card.Filter()->Log()));
        EXPECT_EQ(0x2000u, card.Gpio().Levels() & 0x3000);

        card.Filter()->ClearLog();
        DWORD value = 0;
        EXPECT_EQ(S_OK, bus->GpioRead(&value));
        // A read needs no closing step, as the mode is left at 0x80003000, the same word a write
        // ends with. The value of the last entry comes from the driver's reply.
        std::vector<BridgeAccess> expected = {{false, 0x1B0, 0x3000}, {false, 0x1B0, 0x80003000}, {true, 0x1B4, 0x2000}};
        EXPECT_EQ(expected, bustest::BridgeAccesses(card.Filter()->Log()));
        EXPECT_EQ(0x2000u, value);
    }
}

TEST(KsPropertyBusFirstFamily, SettlingTimes) {
    CSimCard card;
    CKsPropertyBusA a;
    CKsPropertyBusB b;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, b.Attach(card.Unknown(), NULL));
    // A waits only in the delayed write, before the final mode write.
    card.Filter()->ClearLog();
    EXPECT_EQ(S_OK, a.GpioWriteDelayed(1, 1, 100));
    auto log = card.Filter()->Log();
    ASSERT_EQ(4u, log.size());
    // The gap between the data write and the final mode write is taken from the log. The limits
    // lie below the nominal times, 80 for 100 ms and 100 for 120 ms, which leaves room for coarse
    // ticks.
    EXPECT_GE(log[3].tick - log[2].tick, 80u);
    // B always waits 120 ms and ignores the delay it is given.
    double start = kavtest::NowMs();
    EXPECT_EQ(S_OK, b.GpioWrite(1, 1));
    EXPECT_GE(kavtest::NowMs() - start, 100 - kavtest::kTickStepMs);
    card.Filter()->ClearLog();
    EXPECT_EQ(S_OK, b.GpioWriteDelayed(1, 1, 0));
    log = card.Filter()->Log();
    ASSERT_EQ(4u, log.size());
    EXPECT_GE(log[3].tick - log[2].tick, 100u);
}

TEST(KsPropertyBusFirstFamily, ResetLineIsBit18OfA_AndC_Only) {
    CSimCard card;
    // A known mode word makes the result predictable: 0x3000 with bit 18 added is 0x43000.
    card.Bridge().Poke(0x1B0, 0x00003000);
    CKsPropertyBusA a;
    CKsPropertyBusB b;
    CKsPropertyBusC c;
    // The list type is spelled out because pointers to three different classes give the compiler
    // no common type to deduce.
    for (CBusAccess* bus : std::initializer_list<CBusAccess*>{&a, &b, &c}) ASSERT_EQ(S_OK, bus->Attach(card.Unknown(), NULL));

    card.Filter()->ClearLog();
    // B answers 0, which equals S_OK, although nothing is sent, so the result alone does not tell
    // a caller whether the line was driven.
    EXPECT_EQ(0, b.SetResetLine(TRUE));
    EXPECT_TRUE(card.Filter()->Log().empty());

    for (CBusAccess* bus : std::initializer_list<CBusAccess*>{&a, &c}) {
        card.Filter()->ClearLog();
        EXPECT_EQ(S_OK, bus->SetResetLine(TRUE));
        auto acc = bustest::BridgeAccesses(card.Filter()->Log());
        ASSERT_EQ(4u, acc.size());
        // Both registers are read before either is written, so a refused read leaves them
        // unchanged.
        EXPECT_TRUE(acc[0].get && acc[0].reg == 0x1B0);
        EXPECT_TRUE(acc[1].get && acc[1].reg == 0x1B4);
        EXPECT_EQ((BridgeAccess{false, 0x1B0, 0x00043000}), acc[2]);
        // Just the reset bit is compared, as the other data bits depend on the card's current
        // levels.
        EXPECT_EQ(0x00040000u, acc[3].value & 0x00040000);
        EXPECT_NE(0u, card.Gpio().Levels() & 0x00040000);
        EXPECT_EQ(S_OK, bus->SetResetLine(FALSE));
        EXPECT_EQ(0u, card.Gpio().Levels() & 0x00040000);
    }
}

// The reset line is a read-modify-write of both GPIO registers; a GPIO write
// of another thread must never come in between its steps.
TEST(KsPropertyBusA, ResetLineAndGpioWritesDoNotInterleave) {
    CSimCard card;
    CKsPropertyBusA bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    card.Filter()->ClearLog();
    // The thread uses this structure on the test's stack, which holds because the test waits for
    // the thread before it checks or returns.
    struct Args {
        CKsPropertyBusA* bus;
        int n;
    } args = {&bus, 40};
    HANDLE thread = CreateThread(NULL, 0, [](LPVOID p) -> DWORD {
        Args* a = static_cast<Args*>(p);
        // The shift moves the low two bits of the counter onto the masked bits 12 and 13, so the
        // written level changes from call to call.
        for (int i = 0; i < a->n; ++i) a->bus->GpioWrite(DWORD(i) << 12, 0x3000);
        return 0;
    }, &args, 0, NULL);
    for (int i = 0; i < args.n; ++i) bus.SetResetLine(i & 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    auto acc = bustest::BridgeAccesses(card.Filter()->Log());
    // Two times 40 operations of four requests make 320. Both kinds being four long is what lets
    // the loop below cut the log into groups.
    ASSERT_EQ(size_t(args.n * 8), acc.size());
    int resets = 0, writes = 0;
    for (size_t i = 0; i < acc.size(); i += 4) {
        // A reset begins with a read and a GPIO write with a mode write, so the first entry tells
        // which kind the group is. If the two were mixed, some later entry would not fit its
        // group's pattern.
        if (acc[i].get) {   // a reset: two reads, two writes
            ++resets;
            EXPECT_TRUE(acc[i + 1].get && acc[i + 1].reg == 0x1B4) << i;
            EXPECT_TRUE(!acc[i + 2].get && acc[i + 2].reg == 0x1B0) << i;
            EXPECT_TRUE(!acc[i + 3].get && acc[i + 3].reg == 0x1B4) << i;
        } else {            // a write: mode, mode, data, idle mode
            ++writes;
            EXPECT_EQ(0x3000u, acc[i].value) << i;
            EXPECT_EQ(0x80003000u, acc[i + 1].value) << i;
            EXPECT_EQ(0x1B4u, acc[i + 2].reg) << i;
            EXPECT_EQ(0x80003000u, acc[i + 3].value) << i;
        }
    }
    EXPECT_EQ(args.n, resets);
    EXPECT_EQ(args.n, writes);
}

TEST(KsPropertyBusA, BridgeRegisterLanes) {
    CSimCard card;
    // The register is read as an aligned 32-bit word and the low two address bits pick the byte:
    // 0x3A reads the word at 0x38, shifts it by 16 and gives 0x22.
    card.Bridge().Poke(0x38, 0x11223344);
    CKsPropertyBusA a;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    const struct { DWORD reg; BYTE expected; } cases[] = {{0x38, 0x44}, {0x39, 0x33}, {0x3A, 0x22}, {0x3B, 0x11}};
    for (auto& c : cases) {
        card.Filter()->ClearLog();
        BYTE value = 0;
        EXPECT_EQ(S_OK, a.ReadBridgeRegister(c.reg, &value));
        EXPECT_EQ(c.expected, value) << std::hex << c.reg;
        auto acc = bustest::BridgeAccesses(card.Filter()->Log());
        ASSERT_EQ(1u, acc.size());
        EXPECT_EQ(0x38u, acc[0].reg);
    }
    EXPECT_EQ(E_FAIL, a.WriteBridgeRegister(0x38, 1));
}

TEST(KsPropertyBusA, DriverRefusalIsPassedThroughAndTheValueKept) {
    CSimCard card;
    CKsPropertyBusA a;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    // One refusal of property 2, the register access. The code must come back unchanged and the
    // caller's value must stay as it was.
    card.Filter()->FailProperty(KSPROPSETID_CardBus, 2, E_ACCESSDENIED, 1);
    BYTE value = 0x99;
    EXPECT_EQ(E_ACCESSDENIED, a.ReadByte(0xA0, 0, &value));
    EXPECT_EQ(0x99, value);
    // A device that does not answer is a refusal of the driver as well.
    EXPECT_TRUE(FAILED(a.ReadByte(0xE0, 0, &value)));
    EXPECT_EQ(0x99, value);
    // GPIO sequences stop at the first refused step.
    card.Filter()->FailProperty(KSPROPSETID_CardBus, 5, E_UNEXPECTED, 1);
    card.Filter()->ClearLog();
    EXPECT_EQ(E_UNEXPECTED, a.GpioWrite(1, 1));
    // One entry means that nothing followed the refused mode write, so the data register was not
    // touched.
    EXPECT_EQ(1u, card.Filter()->Log().size());
    // So does the reset line: a refused data-register read writes nothing
    // back, neither the mode word it read nor a data word it never had.
    card.Bridge().Poke(0x1B0, 0x00003000);
    // The last argument lets one request of property 5 through before the refusal, so the mode
    // read succeeds and the data read fails.
    card.Filter()->FailProperty(KSPROPSETID_CardBus, 5, E_UNEXPECTED, 1, 1);
    card.Filter()->ClearLog();
    EXPECT_EQ(E_UNEXPECTED, a.SetResetLine(TRUE));
    EXPECT_EQ(2u, card.Filter()->Log().size());
    EXPECT_EQ(0x00003000u, card.Bridge().Peek(0x1B0));
    // The bus stays usable.
    EXPECT_EQ(S_OK, a.WriteByte(0xA0, 1, 2));
}

TEST(KsPropertyBusA, NotificationSignalsTheGivenEvent) {
    CSimCard card;
    CKsPropertyBusA a;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    HANDLE hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
    EXPECT_EQ(S_OK, a.SetNotifyEvent(hEvent));
    // Handing over the event does not switch notification on; that takes EnableNotify.
    EXPECT_FALSE(card.CardBusSet().Notify());
    EXPECT_EQ(S_OK, a.EnableNotify(3));
    EXPECT_EQ(S_OK, a.SetNotifyOption(7));
    EXPECT_EQ(7u, card.CardBusSet().NotifyOption());
    EXPECT_TRUE(card.CardBusSet().Notify());
    // The zero timeout demands that the event is signalled already. It is an auto-reset event, so
    // this wait also clears it.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvent, 0));
    EXPECT_EQ(S_OK, a.DisableNotify());
    EXPECT_FALSE(card.CardBusSet().Notify());
    CloseHandle(hEvent);
}

TEST(LockedKsPropertyBus, GpioAndIdsUsePropertiesFourAndZero) {
    CSimCard card;
    card.CardBusSet().SetDeviceIds(0x14F1, 0x8800);
    CLockedKsPropertyBus bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    card.Filter()->ClearLog();
    double start = kavtest::NowMs();
    EXPECT_EQ(S_OK, bus.GpioWrite(0x5, 0x7));
    // The write returns after a settling time; the bound is lowered by one clock step.
    EXPECT_GE(kavtest::NowMs() - start, 85 - kavtest::kTickStepMs);
    DWORD value = 0;
    EXPECT_EQ(S_OK, bus.GpioRead(&value));
    EXPECT_EQ(5u, value);
    WORD first = 0, second = 0;
    EXPECT_EQ(S_OK, bus.GetDeviceIds(&first, &second));
    EXPECT_EQ(0x14F1, first);
    EXPECT_EQ(0x8800, second);
    auto log = card.Filter()->Log();
    ASSERT_EQ(3u, log.size());
    // A single request of property 4 carries mask and value, where the first family needs four
    // register writes.
    CheckRequest(log[0], {"gpio write", 4, false, 24, {{24, 7}, {28, 5}}, {}});
    // The read asks with the mask 0x0FFFFFFF, the low 28 bits, and leaves the value field zero.
    CheckRequest(log[1], {"gpio read", 4, true, 24, {{24, 0x0FFFFFFF}, {28, 0}}, {}});
    CheckRequest(log[2], {"ids", 0, true, 24, {}, {}});
    // The raw read goes as given: no read bit is added.
    CSimRegisterDevice pll("pll");
    card.Bus().AttachDevice(0xC0, &pll);
    card.Filter()->ClearLog();
    BYTE buffer[1] = {0xC0};
    EXPECT_EQ(S_OK, bus.ReadBytes(buffer, 1));
    // Class A would send 0xC1 for the same buffer.
    EXPECT_EQ(0xC0, card.Filter()->Log().at(0).data[24]);
    // The interface defaults.
    EXPECT_EQ(0, bus.SetResetLine(TRUE));
    BYTE lane = 0;
    EXPECT_EQ(E_FAIL, bus.ReadBridgeRegister(0x38, &lane));
}

// Child: holds "GPIO_LOCK" until told to let go.
KAV_TEST_CHILD(hold_gpio_lock) {
    // The exit code names the step that failed: 2 for a missing argument, 3 for the mutex, 4 for
    // the events. The parent expects 0.
    if (argc < 1) return 2;
    // The name may exist already (the parent's bus made it): wait for it.
    HANDLE hMutex = CreateMutexA(NULL, FALSE, "GPIO_LOCK");
    // The mutex was requested without initial ownership, because Windows ignores that wish when
    // the name already exists; this wait is what takes it.
    if (!hMutex || WaitForSingleObject(hMutex, 10000) != WAIT_OBJECT_0) return 3;
    HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[0]);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, (std::string(argv[0]) + "_release").c_str());
    if (!held || !release) return 4;
    // Signalled once the mutex is owned, so the parent's requests are certain to meet a taken
    // lock.
    SetEvent(held);
    // The time limit lets the child end even if the parent goes away without signalling.
    WaitForSingleObject(release, 30000);
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
    return 0;
}

TEST(LockedKsPropertyBus, AnotherProcessHoldingGpioLockMakesEveryRequestFailUnsent) {
    CSimCard card;
    CLockedKsPropertyBus bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    char name[64];
    // The process id keeps the event names of parallel runs apart.
    std::snprintf(name, sizeof(name), "KavBusTest_held_%lu", GetCurrentProcessId());
    // Both events must exist before the child starts, since it opens them by name and gives up
    // with 4 otherwise. They are manual-reset and stay signalled once set.
    HANDLE held = CreateEventA(NULL, TRUE, FALSE, name);
    HANDLE release = CreateEventA(NULL, TRUE, FALSE, (std::string(name) + "_release").c_str());
    HANDLE child = kavtest::StartChild("hold_gpio_lock", {name});
    ASSERT_TRUE(child != NULL);
    // 20 seconds leaves room for the child's own wait of up to 10 for the mutex.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 20000));

    card.Filter()->ClearLog();
    BYTE value = 0;
    double start = kavtest::NowMs();
    // The bus waits for the lock, about 900 ms or more as measured below, and then gives up with
    // E_FAIL rather than go ahead without it.
    EXPECT_EQ(E_FAIL, bus.ReadByte(0xA0, 0, &value));
    EXPECT_GE(kavtest::NowMs() - start, 900 - kavtest::kTickStepMs);
    EXPECT_EQ(E_FAIL, bus.GpioWrite(1, 1));
    EXPECT_TRUE(card.Filter()->Log().empty());
    EXPECT_TRUE(card.Bus().Log().empty());

    SetEvent(release);
    // The child must have exited before the next request, or the lock might still be taken.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child, 20000));
    EXPECT_EQ(0, kavtest::ChildResult(child));
    // The timeouts leave no lasting state: the same bus object works once the lock is free.
    EXPECT_EQ(S_OK, bus.WriteByte(0xA0, 0, 0x42));
    EXPECT_EQ(0x42, card.Eeprom().Register(0));
    CloseHandle(child);
    CloseHandle(held);
    CloseHandle(release);
}

TEST(AltKsPropertyBus, UsesTheSecondSetAndNeedsItsPropertyZero) {
    CSimCard card;
    CAltKsPropertyBus bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    // Clearing after Attach limits the check of the property set further down to the read and the
    // GPIO write.
    card.Filter()->ClearLog();
    BYTE value = 0;
    card.Eeprom().SetRegister(4, 0x31);
    EXPECT_EQ(S_OK, bus.ReadByte(0xA0, 4, &value));
    EXPECT_EQ(0x31, value);
    double start = kavtest::NowMs();
    EXPECT_EQ(S_OK, bus.GpioWrite(1, 1));
    EXPECT_GE(kavtest::NowMs() - start, 85 - kavtest::kTickStepMs);
    for (auto& r : card.Filter()->Log()) EXPECT_TRUE(r.set == KSPROPSETID_AltCardBus);

    CSimCard other;
    // Hidden before Attach, because the attach itself depends on property 0 of this set and fails
    // without it.
    other.Filter()->HideProperty(KSPROPSETID_AltCardBus, 0);
    CAltKsPropertyBus refused;
    EXPECT_TRUE(FAILED(refused.Attach(other.Unknown(), NULL)));
}

TEST(NullBus, KeepsTheOwnerAndImplementsNothing) {
    CNullBus bus;
    EXPECT_EQ(E_FAIL, bus.Attach(NULL, NULL));
    // The owner has to be non-null, while the filter pointer may be NULL. The address of a local
    // integer is enough.
    int owner = 0;
    EXPECT_EQ(S_OK, bus.Attach(NULL, &owner));
    BYTE b = 0;
    DWORD d = 0;
    // The hardware operations answer E_NOTIMPL, a failure code, so a caller can tell that no card
    // did the work.
    EXPECT_EQ(E_NOTIMPL, bus.Enable(1));
    EXPECT_EQ(E_NOTIMPL, bus.ReadByte(0xA0, 0, &b));
    EXPECT_EQ(E_NOTIMPL, bus.WriteByte(0xA0, 0, 0));
    EXPECT_EQ(E_NOTIMPL, bus.ReadBytes(&b, 1));
    EXPECT_EQ(E_NOTIMPL, bus.WriteBytes(&b, 2));
    EXPECT_EQ(E_NOTIMPL, bus.SetControl(1));
    EXPECT_EQ(E_NOTIMPL, bus.GpioRead(&d));
    EXPECT_EQ(E_NOTIMPL, bus.GpioWrite(1, 1));
    EXPECT_EQ(E_NOTIMPL, bus.GpioWriteDelayed(1, 1, 5));
    EXPECT_EQ(E_NOTIMPL, bus.SetResetLine(1));
    EXPECT_EQ(E_NOTIMPL, bus.WriteBridgeRegister(1, 1));
    EXPECT_EQ(E_NOTIMPL, bus.ReadBridgeRegister(1, &b));
    // These five answer 0, which equals S_OK, so code that calls them on this bus sees no error.
    EXPECT_EQ(0, bus.SetNotifyEvent(NULL));
    EXPECT_EQ(0, bus.EnableNotify(1));
    EXPECT_EQ(0, bus.DisableNotify());
    EXPECT_EQ(0, bus.SetNotifyOption(1));
    EXPECT_EQ(0, bus.SetAuxResetLine(1));
}

}  // namespace
