// CUnknown alone and aggregated by an outer object; the class factory.
#include <gtest/gtest.h>

#include "ClassFactory.h"

namespace {

// {4F0D2B61-77A4-4C5E-8E0B-2D1C0A9F3E11}
static const GUID IID_IKavProbe = {0x4f0d2b61, 0x77a4, 0x4c5e, {0x8e, 0x0b, 0x2d, 0x1c, 0x0a, 0x9f, 0x3e, 0x11}};
struct IKavProbe : public IUnknown {
    virtual int STDMETHODCALLTYPE Value() = 0;
};

// Raised by each CInner destructor; tests that use it set it to zero first, so they don't depend
// on their order.
LONG g_cInnerDeleted = 0;

class CInner : public CUnknown, public IKavProbe {
public:
    CInner(LPUNKNOWN pUnk, HRESULT* phr) : CUnknown(TEXT("Inner"), pUnk, phr) {}
    ~CInner() { g_cInnerDeleted++; }
    // Sends the IUnknown calls made through IKavProbe to the owner: the outer object when
    // aggregated, otherwise the object itself.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        // The non-delegating query answers for the inner object alone. COuter forwards to it, so
        // passing the request back to the owner here would go round in circles.
        if (riid == IID_IKavProbe)
            return GetInterface(static_cast<IKavProbe*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    int STDMETHODCALLTYPE Value() override { return 42; }
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) { return new CInner(pUnk, phr); }
};

// An outer object that holds the inner one's non-delegating unknown.
class COuter : public IUnknown {
public:
    // Starts at 1 for the variable in the test. Release deletes nothing at zero, because the
    // object lives on the stack.
    LONG m_cRef = 1;
    IUnknown* m_pInner = NULL;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        // The outer answers IUnknown with itself, since a COM object must show one identity
        // through all its interfaces.
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return m_pInner->QueryInterface(riid, ppv);  // the inner's non-delegating QI
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_cRef; }
    STDMETHODIMP_(ULONG) Release() override { return --m_cRef; }
};

}  // namespace

// Outside the unnamed namespace because the class factory code finds the table by this name. The
// interface's id serves as the class id too.
CFactoryTemplate g_Templates[] = {
    {L"Inner", &IID_IKavProbe, CInner::CreateInstance, NULL, NULL},
};
// Must equal the number of entries in g_Templates, as it bounds the search.
int g_cTemplates = 1;

namespace {

TEST(Unknown, StandaloneObjectCountsItsOwnReferences) {
    g_cInnerDeleted = 0;
    HRESULT hr = S_OK;
    CInner* pInner = new CInner(NULL, &hr);
    // CUnknown starts at zero, so this makes the count 1. The two queries raise it to 3, the two
    // releases bring it back to 1, and only the last release deletes the object.
    pInner->NonDelegatingAddRef();
    IKavProbe* pProbe = NULL;
    ASSERT_HRESULT_SUCCEEDED(pInner->NonDelegatingQueryInterface(IID_IKavProbe, (void**)&pProbe));
    EXPECT_EQ(42, pProbe->Value());
    IUnknown* pUnk = NULL;
    ASSERT_HRESULT_SUCCEEDED(pProbe->QueryInterface(IID_IUnknown, (void**)&pUnk));
    EXPECT_EQ(pInner->GetOwner(), pUnk);
    pUnk->Release();
    pProbe->Release();
    EXPECT_EQ(0, g_cInnerDeleted);
    pInner->NonDelegatingRelease();
    EXPECT_EQ(1, g_cInnerDeleted);
}

TEST(Unknown, AggregatedObjectDelegatesToTheOuter) {
    g_cInnerDeleted = 0;
    COuter outer;
    IClassFactory* pFactory = NULL;
    ASSERT_HRESULT_SUCCEEDED(DllEntryGetClassObject(IID_IKavProbe, IID_IClassFactory, (void**)&pFactory));
    void* pv = NULL;
    // Only IUnknown may be asked of an aggregated object.
    EXPECT_EQ(E_NOINTERFACE, pFactory->CreateInstance(&outer, IID_IKavProbe, &pv));
    // This is the inner's non-delegating unknown, so holding it leaves outer.m_cRef at 1.
    ASSERT_HRESULT_SUCCEEDED(pFactory->CreateInstance(&outer, IID_IUnknown, (void**)&outer.m_pInner));
    EXPECT_EQ(S_FALSE, DllEntryCanUnloadNow());
    pFactory->Release();

    IKavProbe* pProbe = NULL;
    ASSERT_HRESULT_SUCCEEDED(outer.QueryInterface(IID_IKavProbe, (void**)&pProbe));
    EXPECT_EQ(2, outer.m_cRef);  // the inner's interface counted on the outer
    IUnknown* pUnk = NULL;
    // Asked through the inner's interface, the query goes to the owner and must come back with the
    // outer's identity.
    ASSERT_HRESULT_SUCCEEDED(pProbe->QueryInterface(IID_IUnknown, (void**)&pUnk));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), pUnk);
    pUnk->Release();
    pProbe->Release();
    EXPECT_EQ(1, outer.m_cRef);

    EXPECT_EQ(0, g_cInnerDeleted);
    // Counts on the inner itself, not on the outer, and so destroys it; with the factory gone as
    // well, the module may then unload.
    outer.m_pInner->Release();
    EXPECT_EQ(1, g_cInnerDeleted);
    EXPECT_EQ(S_OK, DllEntryCanUnloadNow());
}

TEST(Unknown, FactoryRefusesUnknownClasses) {
    // Starts non-null so that the NULL found afterwards shows that the failed call cleared it.
    void* pv = (void*)1;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, DllEntryGetClassObject(IID_IUnknown, IID_IClassFactory, &pv));
    EXPECT_EQ(NULL, pv);
}

}  // namespace
