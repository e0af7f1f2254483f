// Message maps: the one dispatch mechanism of the framework.
//
// A class that handles messages says DECLARE_MESSAGE_MAP() in its
// declaration and lists its handlers between BEGIN_MESSAGE_MAP(Class, Base)
// and END_MESSAGE_MAP() with the ON_xxx macros below. Each entry holds the
// message, notification code and control-id range it answers, and a small
// call stub (made by the macro) that unpacks WPARAM/LPARAM and calls the
// handler with its typed arguments; a handler of the wrong signature does
// not compile. Lookup walks the class's entries, then its base class's, up
// to CCmdTarget. See README.md for the routing rules.
#pragma once

#include <windows.h>

// A forward declaration is enough here, because the stub type uses the class only through a
// pointer. The static_cast in AFX_STUB needs the full class where a map is written.
class CCmdTarget;

// One message on its way to a handler.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Many stubs of void handlers leave this untouched, so the value set before the stub is called
    // is what remains after it.
    LRESULT lResult;  // what the window procedure returns
    // Lets one handler serve a range: with entries for 100 to 103 and a command 102, the range
    // stub passes 102 on.
    UINT nID;         // command / control id (range handlers get it)
    UINT nCode;       // notification code; WM_CTLCOLOR: the CTLCOLOR_xxx kind
    // The stubs cast this without a check, so its real type must match the kind of entry being
    // called.
    void* pExtra;     // CCmdUI* (update), AFX_NOTIFY* (WM_NOTIFY)
};

// Returns FALSE when the handler declined (the _EX forms, a NULL brush of a
// reflected WM_CTLCOLOR), so the message goes on.
typedef BOOL (*AFX_PMSGSTUB)(CCmdTarget* pTarget, AFX_MSGCALL& call);

// One row of a class's table. The first four fields say what the row answers and pfnStub does the
// call, so handlers of different signatures fit in one array of plain data.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    // Control and notification codes are stored cut to 16 bits: a code of -2 is kept as 0xFFFE.
    // Whatever is compared with this field has to be cut the same way.
    UINT nCode;
    UINT nID;
    // The last id of the range, inclusive. Entries for a single id repeat nID here; window
    // messages leave both at 0.
    UINT nLastID;
    AFX_PMSGSTUB pfnStub;
    // A registered message gets its number at run time, so the row keeps the variable's address
    // and the number can be read at lookup. NULL in the other kinds of entry.
    const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the message number's variable
};

// One link in the chain of tables from a class to its bases.
struct AFX_MSGMAP {
    // A function and not a pointer to the map, because the base's map is a static local inside its
    // own GetThisMessageMap and can be reached only by calling it.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // The array has no stored length; it ends with the zero row that END_MESSAGE_MAP adds.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Bundles the notification header with the place for the answer, so that both pass through the
// single pExtra pointer. Notification handlers answer through pResult; their stubs do not touch
// lResult.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// Codes of command routing (OnCmdMsg's nCode).
#define CN_COMMAND 0
// As a UINT this is 0xFFFFFFFF. Codes of controls are cut to 16 bits and reach at most 0xFFFF, so
// an update entry cannot be mistaken for a control notification of the same id.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// Messages a control gets back from its parent ("reflected").
#define WM_REFLECT_BASE 0xBC00
// Private messages of the framework.
#define WM_CTLCOLOR 0x0019
#define WM_QUERYAFXWNDPROC 0x0360
#define WM_SIZEPARENT 0x0361
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_RECALCPARENT 0x0368
#define WM_KICKIDLE 0x036A
#define WM_SYSTIMER 0x0118

// The static function names this class's own table, which a derived class links to; the virtual
// one finds the table of the object's real class, where a lookup has to start. The macro leaves
// the access at protected, so members declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                               \
protected:                                                  \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();    \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Opens the body of GetThisMessageMap and leaves the entry array unfinished, so only ON_xxx
// entries may stand before END_MESSAGE_MAP. ThisClass is the name the stubs cast to, and
// TheBaseClass is used by the closing macro. The base must have a message map of its own, or its
// GetThisMessageMap will not be found.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }       \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                               \
        typedef theClass ThisClass;                                                         \
        typedef baseClass TheBaseClass;                                                     \
        (void)sizeof(ThisClass*);                                                           \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the closing zero row, then links the table to the base class. The statics live inside the
// function, so a map does not depend on the order in which source files are initialized.
#define END_MESSAGE_MAP()                                                                   \
            {0, 0, 0, 0, NULL, NULL}};                                                      \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,             \
                                              &_messageEntries[0]};                          \
        return &messageMap;                                                                 \
    }

// The call stub of one entry; `_p` is the object, `_c` the AFX_MSGCALL.
#define AFX_STUB(...)                                                        \
    [](CCmdTarget* _pT, AFX_MSGCALL& _c) -> BOOL {                           \
        ThisClass* _p = static_cast<ThisClass*>(_pT);                         \
        (void)_p;                                                            \
        (void)_c;                                                            \
        __VA_ARGS__                                                          \
    }
// The casts to UINT let negative codes and ids stand in the braces without a narrowing error. The
// comma at the end belongs to the macro, which is why entries in a map are written without one
// between them.
#define AFX_ENTRY(msg, code, id, lastId, ...) {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId), AFX_STUB(__VA_ARGS__), NULL},

#define AFX_WP _c.wParam
#define AFX_LP _c.lParam
// The cast to short keeps the sign. On a monitor left of the primary one, x can be -10, which
// arrives as 0xFFF6; without the cast it would read as 65526.
#define AFX_X ((int)(short)LOWORD(_c.lParam))
#define AFX_Y ((int)(short)HIWORD(_c.lParam))
#define AFX_PT CPoint(AFX_X, AFX_Y)

// ---- user messages, commands and notifications
#define ON_MESSAGE(message, memberFxn) \
    AFX_ENTRY(message, 0, 0, 0, _c.lResult = _p->memberFxn(AFX_WP, AFX_LP); return TRUE;)
// 0xC000 is the first number of the range Windows gives to registered messages and only marks the
// kind of entry; the real number is in the variable. The row is written out because AFX_ENTRY sets
// the last field to NULL.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                  \
    {0xC000, 0, 0, 0, AFX_STUB(_c.lResult = _p->memberFxn(AFX_WP, AFX_LP); return TRUE;), \
     &nMessageVariable},
// For handlers that return nothing: a message posted to a thread has no sender waiting for an
// answer, so the result is set to 0.
#define ON_THREAD_MESSAGE(message, memberFxn) \
    AFX_ENTRY(message, 0, 0, 0, _p->memberFxn(AFX_WP, AFX_LP); _c.lResult = 0; return TRUE;)

// Ends the routing once the handler has run. Use ON_COMMAND_EX where the handler must be able to
// pass the command on.
#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, _p->memberFxn(); return TRUE;)
// The handler's BOOL is the stub's answer: FALSE lets the command go on to further handlers. It
// also receives the id, so several entries can share one handler.
#define ON_COMMAND_EX(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return _p->memberFxn(_c.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, _p->memberFxn(_c.nID); return TRUE;)
// The handler is wrapped in a lambda so that AfxCallUpdateHandler can make the call and decide
// what the stub returns. The wrapper captures by reference and so must not be kept after the stub
// returns.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, return AfxCallUpdateHandler(_c, [&](CCmdUI* u) { _p->memberFxn(u); });)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, return AfxCallUpdateHandler(_c, [&](CCmdUI* u) { _p->memberFxn(u); });)
// BN_CLICKED and STN_CLICKED are both 0, the same as CN_COMMAND, so with either of them this makes
// the same entry as ON_COMMAND for that id. A button click and a menu command with one id thus
// reach the same handler.
#define ON_CONTROL(code, id, memberFxn) AFX_ENTRY(WM_COMMAND, (WORD)(code), id, id, _p->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, (WORD)(code), id, idLast, _p->memberFxn(_c.nID); return TRUE;)
// Common-control codes are negative: NM_CLICK is -2 and is stored as 0xFFFE. The handler answers
// through *pResult, which matters for notifications where the control acts on the reply.
#define ON_NOTIFY(code, id, memberFxn)                                                     \
    AFX_ENTRY(WM_NOTIFY, (WORD)(code), id, id, AFX_NOTIFY* _n = (AFX_NOTIFY*)_c.pExtra;            \
              _p->memberFxn(_n->pNMHDR, _n->pResult); return TRUE;)
// Passes the control's id first, since the handler cannot otherwise tell from its arguments, short
// of reading the header, which control of the range is meant.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                       \
    AFX_ENTRY(WM_NOTIFY, (WORD)(code), id, idLast, AFX_NOTIFY* _n = (AFX_NOTIFY*)_c.pExtra;        \
              _p->memberFxn(_c.nID, _n->pNMHDR, _n->pResult); return TRUE;)
// Unlike ON_NOTIFY, the handler gets the id and its BOOL decides: FALSE lets the notification go
// on, even if *pResult has been written.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                  \
    AFX_ENTRY(WM_NOTIFY, (WORD)(code), id, id, AFX_NOTIFY* _n = (AFX_NOTIFY*)_c.pExtra;            \
              return _p->memberFxn(_c.nID, _n->pNMHDR, _n->pResult);)

// From here to ON_STN_DBLCLK the macros fix the code and leave the rest to ON_CONTROL, so the
// handlers take no arguments and return nothing.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// EN_UPDATE comes before the edit control redraws changed text, EN_CHANGE after it.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Comes after the edit part has been redrawn; ON_CBN_EDITUPDATE answers the notification sent
// before that.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- reflected messages, handled by the control itself
#define ON_CONTROL_REFLECT(code, memberFxn) \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, _p->memberFxn(); return TRUE;)
// A handler that returns FALSE declines the message, so it is not used up by the control.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, return _p->memberFxn();)
// WM_NOTIFY is 0x004E, so the entry's message is 0xBC4E. pExtra must hold an AFX_NOTIFY here just
// as for the parent's own entries.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                     \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(code), 0, 0, AFX_NOTIFY* _n = (AFX_NOTIFY*)_c.pExtra; \
              _p->memberFxn(_n->pNMHDR, _n->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                  \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(code), 0, 0, AFX_NOTIFY* _n = (AFX_NOTIFY*)_c.pExtra; \
              return _p->memberFxn(_n->pNMHDR, _n->pResult);)
// The returned brush is both the result and the decision: a NULL brush makes the stub return
// FALSE, so a control that only wants some kinds coloured can return NULL for the others. There is
// no window argument, as the control itself is the window.
#define ON_WM_CTLCOLOR_REFLECT()                                                          \
    AFX_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                     \
              HBRUSH _h = _p->CtlColor(CDC::FromHandle((HDC)AFX_WP), _c.nCode);           \
              _c.lResult = (LRESULT)_h; return _h != NULL;)
// The control draws itself, so the id in wParam is dropped; the structure holds what is needed.
#define ON_WM_DRAWITEM_REFLECT()                                                          \
    AFX_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                     \
              _p->DrawItem((LPDRAWITEMSTRUCT)AFX_LP); _c.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT()                                                       \
    AFX_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0,                                  \
              _p->MeasureItem((LPMEASUREITEMSTRUCT)AFX_LP); _c.lResult = TRUE; return TRUE;)
// The scroll bar argument of OnHScroll is missing here, because the object handling the message is
// the scrolling control itself.
#define ON_WM_HSCROLL_REFLECT()                                                           \
    AFX_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0,                                      \
              _p->HScroll(LOWORD(AFX_WP), HIWORD(AFX_WP)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT()                                                           \
    AFX_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0,                                      \
              _p->VScroll(LOWORD(AFX_WP), HIWORD(AFX_WP)); return TRUE;)
#define ON_WM_PARENTNOTIFY_REFLECT()                                                      \
    AFX_ENTRY(WM_REFLECT_BASE + WM_PARENTNOTIFY, 0, 0, 0,                                 \
              _p->ParentNotify(LOWORD(AFX_WP), AFX_LP); return TRUE;)

// ---- window messages (handler names and arguments as in MFC)
#define ON_WM_CREATE() AFX_ENTRY(WM_CREATE, 0, 0, 0, _c.lResult = _p->OnCreate((LPCREATESTRUCT)AFX_LP); return TRUE;)
#define ON_WM_DESTROY() AFX_ENTRY(WM_DESTROY, 0, 0, 0, _p->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_ENTRY(WM_NCDESTROY, 0, 0, 0, _p->OnNcDestroy(); return TRUE;)
// The stub reports the message as handled, so the window stays open unless OnClose destroys it or
// calls on to the base class.
#define ON_WM_CLOSE() AFX_ENTRY(WM_CLOSE, 0, 0, 0, _p->OnClose(); return TRUE;)
// OnPaint has to validate the update region, normally through BeginPaint, or Windows keeps sending
// WM_PAINT.
#define ON_WM_PAINT() AFX_ENTRY(WM_PAINT, 0, 0, 0, _p->OnPaint(); return TRUE;)
// A nonzero answer says the background is done; with 0 the window stays marked for erasing.
#define ON_WM_ERASEBKGND() \
    AFX_ENTRY(WM_ERASEBKGND, 0, 0, 0, _c.lResult = _p->OnEraseBkgnd(CDC::FromHandle((HDC)AFX_WP)); return TRUE;)
#define ON_WM_SIZE() AFX_ENTRY(WM_SIZE, 0, 0, 0, _p->OnSize((UINT)AFX_WP, AFX_X, AFX_Y); return TRUE;)
// The rectangle can be changed in place through the pointer, and the TRUE result tells Windows
// that the message was processed.
#define ON_WM_SIZING() AFX_ENTRY(WM_SIZING, 0, 0, 0, _p->OnSizing((UINT)AFX_WP, (LPRECT)AFX_LP); _c.lResult = TRUE; return TRUE;)
#define ON_WM_MOVE() AFX_ENTRY(WM_MOVE, 0, 0, 0, _p->OnMove(AFX_X, AFX_Y); return TRUE;)
#define ON_WM_MOVING() AFX_ENTRY(WM_MOVING, 0, 0, 0, _p->OnMoving((UINT)AFX_WP, (LPRECT)AFX_LP); _c.lResult = TRUE; return TRUE;)
// The second argument is 0 when the change comes from a ShowWindow call, otherwise it is the
// reason for it.
#define ON_WM_SHOWWINDOW() AFX_ENTRY(WM_SHOWWINDOW, 0, 0, 0, _p->OnShowWindow((BOOL)AFX_WP, (UINT)AFX_LP); return TRUE;)
#define ON_WM_ENABLE() AFX_ENTRY(WM_ENABLE, 0, 0, 0, _p->OnEnable((BOOL)AFX_WP); return TRUE;)
#define ON_WM_TIMER() AFX_ENTRY(WM_TIMER, 0, 0, 0, _p->OnTimer((UINT_PTR)AFX_WP); return TRUE;)
// The argument is the window losing the focus, and for OnKillFocus the one gaining it. Either
// handle may be NULL, for instance when the other window is not known.
#define ON_WM_SETFOCUS() AFX_ENTRY(WM_SETFOCUS, 0, 0, 0, _p->OnSetFocus(CWnd::FromHandle((HWND)AFX_WP)); return TRUE;)
#define ON_WM_KILLFOCUS() AFX_ENTRY(WM_KILLFOCUS, 0, 0, 0, _p->OnKillFocus(CWnd::FromHandle((HWND)AFX_WP)); return TRUE;)
// WPARAM holds two values: the low word is the activation state, the high word is nonzero when the
// window is minimized.
#define ON_WM_ACTIVATE()                                                                   \
    AFX_ENTRY(WM_ACTIVATE, 0, 0, 0,                                                        \
              _p->OnActivate(LOWORD(AFX_WP), CWnd::FromHandle((HWND)AFX_LP), (BOOL)HIWORD(AFX_WP)); return TRUE;)
#define ON_WM_ACTIVATEAPP() AFX_ENTRY(WM_ACTIVATEAPP, 0, 0, 0, _p->OnActivateApp((BOOL)AFX_WP, (DWORD)AFX_LP); return TRUE;)
// LPARAM carries the hit-test code in its low word and the mouse message in its high word. The
// answer also decides whether that mouse message is discarded.
#define ON_WM_MOUSEACTIVATE()                                                              \
    AFX_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0,                                                   \
              _c.lResult = _p->OnMouseActivate(CWnd::FromHandle((HWND)AFX_WP), LOWORD(AFX_LP), HIWORD(AFX_LP)); return TRUE;)
// TRUE stops further processing, so a handler that sets its own cursor returns TRUE to keep it
// from being replaced.
#define ON_WM_SETCURSOR()                                                                  \
    AFX_ENTRY(WM_SETCURSOR, 0, 0, 0,                                                       \
              _c.lResult = _p->OnSetCursor(CWnd::FromHandle((HWND)AFX_WP), LOWORD(AFX_LP), HIWORD(AFX_LP)); return TRUE;)
#define ON_WM_GETMINMAXINFO() AFX_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, _p->OnGetMinMaxInfo((MINMAXINFO*)AFX_LP); return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_ENTRY(WM_WINDOWPOSCHANGING, 0, 0, 0, _p->OnWindowPosChanging((WINDOWPOS*)AFX_LP); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, _p->OnWindowPosChanged((WINDOWPOS*)AFX_LP); return TRUE;)
#define ON_WM_SYSCOMMAND() AFX_ENTRY(WM_SYSCOMMAND, 0, 0, 0, _p->OnSysCommand((UINT)AFX_WP, AFX_LP); return TRUE;)
// The point is in screen coordinates. When the menu is asked for by keyboard, LPARAM is -1 and the
// signed unpacking gives the point (-1, -1), which a handler can test for.
#define ON_WM_CONTEXTMENU() \
    AFX_ENTRY(WM_CONTEXTMENU, 0, 0, 0, _p->OnContextMenu(CWnd::FromHandle((HWND)AFX_WP), AFX_PT); return TRUE;)
// The low word is the position of the item that opens the popup, the high word tells whether it is
// the window menu.
#define ON_WM_INITMENUPOPUP()                                                              \
    AFX_ENTRY(WM_INITMENUPOPUP, 0, 0, 0,                                                   \
              _p->OnInitMenuPopup(CMenu::FromHandle((HMENU)AFX_WP), LOWORD(AFX_LP), (BOOL)HIWORD(AFX_LP)); return TRUE;)
// Unlike the reflected form, this returns TRUE even for a NULL brush, so the parent's handler has
// the last word.
#define ON_WM_CTLCOLOR()                                                                   \
    AFX_ENTRY(WM_CTLCOLOR, 0, 0, 0,                                                        \
              _c.lResult = (LRESULT)_p->OnCtlColor(CDC::FromHandle((HDC)AFX_WP),           \
                                                   CWnd::FromHandle((HWND)AFX_LP), _c.nCode); return TRUE;)
// The first argument is the control's id, or 0 when a menu sent the message.
#define ON_WM_DRAWITEM() \
    AFX_ENTRY(WM_DRAWITEM, 0, 0, 0, _p->OnDrawItem((int)AFX_WP, (LPDRAWITEMSTRUCT)AFX_LP); _c.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() \
    AFX_ENTRY(WM_MEASUREITEM, 0, 0, 0, _p->OnMeasureItem((int)AFX_WP, (LPMEASUREITEMSTRUCT)AFX_LP); _c.lResult = TRUE; return TRUE;)
// Sorting depends on the sign of the result: -1, 0 or 1 as the first item comes before, equals or
// follows the second.
#define ON_WM_COMPAREITEM() \
    AFX_ENTRY(WM_COMPAREITEM, 0, 0, 0, _c.lResult = _p->OnCompareItem((int)AFX_WP, (LPCOMPAREITEMSTRUCT)AFX_LP); return TRUE;)
#define ON_WM_DELETEITEM() \
    AFX_ENTRY(WM_DELETEITEM, 0, 0, 0, _p->OnDeleteItem((int)AFX_WP, (LPDELETEITEMSTRUCT)AFX_LP); _c.lResult = TRUE; return TRUE;)
// The position is a 16-bit value: 70000 would arrive as 4464. LPARAM is NULL when the window's own
// scroll bar sent the message, and that handle goes through FromHandle like the others.
#define ON_WM_HSCROLL()                                                                    \
    AFX_ENTRY(WM_HSCROLL, 0, 0, 0,                                                         \
              _p->OnHScroll(LOWORD(AFX_WP), HIWORD(AFX_WP), (CScrollBar*)CWnd::FromHandle((HWND)AFX_LP)); return TRUE;)
#define ON_WM_VSCROLL()                                                                    \
    AFX_ENTRY(WM_VSCROLL, 0, 0, 0,                                                         \
              _p->OnVScroll(LOWORD(AFX_WP), HIWORD(AFX_WP), (CScrollBar*)CWnd::FromHandle((HWND)AFX_LP)); return TRUE;)
#define ON_WM_PARENTNOTIFY() AFX_ENTRY(WM_PARENTNOTIFY, 0, 0, 0, _p->OnParentNotify(LOWORD(AFX_WP), AFX_LP); return TRUE;)
// The low word of LPARAM is the repeat count and the high word the flags. Bit 30 of LPARAM, set
// when the key was already down, is therefore 0x4000 in the flags.
#define ON_WM_KEYDOWN() \
    AFX_ENTRY(WM_KEYDOWN, 0, 0, 0, _p->OnKeyDown((UINT)AFX_WP, LOWORD(AFX_LP), HIWORD(AFX_LP)); return TRUE;)
#define ON_WM_KEYUP() \
    AFX_ENTRY(WM_KEYUP, 0, 0, 0, _p->OnKeyUp((UINT)AFX_WP, LOWORD(AFX_LP), HIWORD(AFX_LP)); return TRUE;)
#define ON_WM_SYSKEYDOWN() \
    AFX_ENTRY(WM_SYSKEYDOWN, 0, 0, 0, _p->OnSysKeyDown((UINT)AFX_WP, LOWORD(AFX_LP), HIWORD(AFX_LP)); return TRUE;)
// The first argument is a character code, already translated from the key, not a virtual-key code.
#define ON_WM_CHAR() AFX_ENTRY(WM_CHAR, 0, 0, 0, _p->OnChar((UINT)AFX_WP, LOWORD(AFX_LP), HIWORD(AFX_LP)); return TRUE;)
// The result tells the dialog manager which keys the control wants for itself, such as arrows or
// Tab.
#define ON_WM_GETDLGCODE() AFX_ENTRY(WM_GETDLGCODE, 0, 0, 0, _c.lResult = _p->OnGetDlgCode(); return TRUE;)
// WPARAM holds the key and button flags, and the point is in client coordinates. It can be
// negative while the mouse is captured, which AFX_PT keeps.
#define AFX_MOUSE_ENTRY(msg, fn) AFX_ENTRY(msg, 0, 0, 0, _p->fn((UINT)AFX_WP, AFX_PT); return TRUE;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
// The high word is a signed distance: one notch towards the user is 0xFF88, which the cast to
// short turns into -120. The point is in screen coordinates, unlike that of the other mouse
// messages.
#define ON_WM_MOUSEWHEEL()                                                                 \
    AFX_ENTRY(WM_MOUSEWHEEL, 0, 0, 0,                                                      \
              _c.lResult = _p->OnMouseWheel(LOWORD(AFX_WP), (short)HIWORD(AFX_WP), AFX_PT); return TRUE;)
#define ON_WM_MOUSELEAVE() AFX_ENTRY(WM_MOUSELEAVE, 0, 0, 0, _p->OnMouseLeave(); return TRUE;)
// The argument is the window gaining the capture, not the one losing it.
#define ON_WM_CAPTURECHANGED() \
    AFX_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, _p->OnCaptureChanged(CWnd::FromHandle((HWND)AFX_LP)); return TRUE;)
// Has the same shape as AFX_MOUSE_ENTRY, but here the first argument is a hit-test code such as
// HTCAPTION and the point is in screen coordinates.
#define AFX_NCMOUSE_ENTRY(msg, fn) AFX_ENTRY(msg, 0, 0, 0, _p->fn((UINT)AFX_WP, AFX_PT); return TRUE;)
#define ON_WM_NCMOUSEMOVE() AFX_NCMOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_NCMOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_NCMOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_NCMOUSE_ENTRY(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCHITTEST() AFX_ENTRY(WM_NCHITTEST, 0, 0, 0, _c.lResult = _p->OnNcHitTest(AFX_PT); return TRUE;)
#define ON_WM_NCPAINT() AFX_ENTRY(WM_NCPAINT, 0, 0, 0, _p->OnNcPaint(); return TRUE;)
// When the window is being deactivated, FALSE stops the change and TRUE lets it proceed.
#define ON_WM_NCACTIVATE() AFX_ENTRY(WM_NCACTIVATE, 0, 0, 0, _c.lResult = _p->OnNcActivate((BOOL)AFX_WP); return TRUE;)
// The pointer addresses an NCCALCSIZE_PARAMS only when the first argument is TRUE; otherwise it
// addresses a single RECT.
#define ON_WM_NCCALCSIZE() \
    AFX_ENTRY(WM_NCCALCSIZE, 0, 0, 0, _p->OnNcCalcSize((BOOL)AFX_WP, (NCCALCSIZE_PARAMS*)AFX_LP); return TRUE;)
// FALSE makes the creation of the window fail, even before WM_CREATE is sent.
#define ON_WM_NCCREATE() AFX_ENTRY(WM_NCCREATE, 0, 0, 0, _c.lResult = _p->OnNcCreate((LPCREATESTRUCT)AFX_LP); return TRUE;)
#define ON_WM_TIMECHANGE() AFX_ENTRY(WM_TIMECHANGE, 0, 0, 0, _p->OnTimeChange(); return TRUE;)
#define ON_WM_DEVICECHANGE() \
    AFX_ENTRY(WM_DEVICECHANGE, 0, 0, 0, _c.lResult = _p->OnDeviceChange((UINT)AFX_WP, (DWORD_PTR)AFX_LP); return TRUE;)
// The drop handle has to be released with DragFinish once the file names have been read.
#define ON_WM_DROPFILES() AFX_ENTRY(WM_DROPFILES, 0, 0, 0, _p->OnDropFiles((HDROP)AFX_WP); return TRUE;)
// The data behind the pointer is valid only while the message is handled, so what is needed later
// must be copied.
#define ON_WM_COPYDATA()                                                                   \
    AFX_ENTRY(WM_COPYDATA, 0, 0, 0,                                                        \
              _c.lResult = _p->OnCopyData(CWnd::FromHandle((HWND)AFX_WP), (COPYDATASTRUCT*)AFX_LP); return TRUE;)
// FALSE refuses the end of the session. The outcome follows in WM_ENDSESSION, whose argument tells
// whether the session really ends.
#define ON_WM_QUERYENDSESSION() AFX_ENTRY(WM_QUERYENDSESSION, 0, 0, 0, _c.lResult = _p->OnQueryEndSession(); return TRUE;)
#define ON_WM_ENDSESSION() AFX_ENTRY(WM_ENDSESSION, 0, 0, 0, _p->OnEndSession((BOOL)AFX_WP); return TRUE;)
// The text naming the changed section may be NULL, so test it before comparing.
#define ON_WM_SETTINGCHANGE() \
    AFX_ENTRY(WM_SETTINGCHANGE, 0, 0, 0, _p->OnSettingChange((UINT)AFX_WP, (LPCSTR)AFX_LP); return TRUE;)
// The first argument is the colour depth in bits per pixel; the size is the new screen resolution.
#define ON_WM_DISPLAYCHANGE() AFX_ENTRY(WM_DISPLAYCHANGE, 0, 0, 0, _p->OnDisplayChange((UINT)AFX_WP, AFX_X, AFX_Y); return TRUE;)
#define ON_WM_ENTERIDLE() \
    AFX_ENTRY(WM_ENTERIDLE, 0, 0, 0, _p->OnEnterIdle((UINT)AFX_WP, CWnd::FromHandle((HWND)AFX_LP)); return TRUE;)
