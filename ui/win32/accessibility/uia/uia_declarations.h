#pragma once

// The part of UI Automation that our providers use, declared from the documented interface
// definitions: the provider interfaces in their documented method order (the order is the
// vtable, which a screen reader calls by position), their interface ids, and the documented
// values of the property, pattern, control type and event ids. The toolchain's own headers cannot
// be used: <uiautomation.h> does not compile as C++ here, and <uiautomationcore.h> lacks the
// pattern interfaces. Everything is in its own namespace so that it never meets those.
//
// The functions of uiautomationcore.dll are not declared here for linking (there is no import
// library for it): uia_core.h resolves them at run time, with the signatures below.

#include <windows.h>
// After windows.h, which they need.
#include <oaidl.h>
#include <unknwn.h>

namespace ui::win32::uia {

using PROPERTYID = int;
using PATTERNID = int;
using EVENTID = int;
using CONTROLTYPEID = int;

// Interface ids.
inline constexpr IID kIidRawElementProviderSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
inline constexpr IID kIidRawElementProviderFragment = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
inline constexpr IID kIidRawElementProviderFragmentRoot = {
    0x620ce2a5, 0xab8f, 0x40a9, {0x86, 0xcb, 0xde, 0x3c, 0x75, 0x59, 0x9b, 0x58}};
inline constexpr IID kIidGridProvider = {
    0xb17d6187, 0x0907, 0x464b, {0xa1, 0x68, 0x0e, 0xf1, 0x7a, 0x15, 0x72, 0xb1}};
inline constexpr IID kIidGridItemProvider = {
    0xd02541f1, 0xfb81, 0x4d64, {0xae, 0x32, 0xf5, 0x20, 0xf8, 0xa6, 0xdb, 0xd1}};
inline constexpr IID kIidTableProvider = {
    0x9c860395, 0x97b3, 0x490a, {0xb5, 0x2a, 0x85, 0x8c, 0xc2, 0x2a, 0xf1, 0x66}};
inline constexpr IID kIidTableItemProvider = {
    0xb9734fa6, 0x771f, 0x4d78, {0x9c, 0x90, 0x25, 0x17, 0x99, 0x93, 0x49, 0xcd}};
inline constexpr IID kIidSelectionProvider = {
    0xfb8b03af, 0x3bdf, 0x48d4, {0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68}};
inline constexpr IID kIidSelectionItemProvider = {
    0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
inline constexpr IID kIidValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};

// WM_GETOBJECT's object id for a window's UI Automation provider.
inline constexpr LONG kUiaRootObjectId = -25;
// The first element of a fragment's runtime id: UI Automation puts the window's part there.
inline constexpr int kUiaAppendRuntimeId = 3;

inline constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);

enum ProviderOptions : int {
  ProviderOptions_ServerSideProvider = 0x2,
  ProviderOptions_UseComThreading = 0x20,
};

enum NavigateDirection : int {
  NavigateDirection_Parent = 0,
  NavigateDirection_NextSibling = 1,
  NavigateDirection_PreviousSibling = 2,
  NavigateDirection_FirstChild = 3,
  NavigateDirection_LastChild = 4,
};

enum RowOrColumnMajor : int {
  RowOrColumnMajor_RowMajor = 0,
  RowOrColumnMajor_ColumnMajor = 1,
  RowOrColumnMajor_Indeterminate = 2,
};

// In screen pixels.
struct UiaRect {
  double left;
  double top;
  double width;
  double height;
};

// Property ids.
inline constexpr PROPERTYID kBoundingRectanglePropertyId = 30001;
inline constexpr PROPERTYID kControlTypePropertyId = 30003;
inline constexpr PROPERTYID kNamePropertyId = 30005;
inline constexpr PROPERTYID kHasKeyboardFocusPropertyId = 30008;
inline constexpr PROPERTYID kIsKeyboardFocusablePropertyId = 30009;
inline constexpr PROPERTYID kIsEnabledPropertyId = 30010;
inline constexpr PROPERTYID kIsOffscreenPropertyId = 30022;
inline constexpr PROPERTYID kValueValuePropertyId = 30045;

// Pattern ids.
inline constexpr PATTERNID kSelectionPatternId = 10001;
inline constexpr PATTERNID kValuePatternId = 10002;
inline constexpr PATTERNID kGridPatternId = 10006;
inline constexpr PATTERNID kGridItemPatternId = 10007;
inline constexpr PATTERNID kSelectionItemPatternId = 10010;
inline constexpr PATTERNID kTablePatternId = 10012;
inline constexpr PATTERNID kTableItemPatternId = 10013;

// Control type ids.
inline constexpr CONTROLTYPEID kDataGridControlTypeId = 50028;
inline constexpr CONTROLTYPEID kDataItemControlTypeId = 50029;
inline constexpr CONTROLTYPEID kHeaderItemControlTypeId = 50035;

// Event ids.
inline constexpr EVENTID kAutomationFocusChangedEventId = 20005;
inline constexpr EVENTID kElementSelectedEventId = 20012;
inline constexpr EVENTID kSelectionInvalidatedEventId = 20013;
inline constexpr EVENTID kNotificationEventId = 20035;

// A notification's kind and how a reader takes it among others.
enum NotificationKind { NotificationKind_Other = 4 };
enum NotificationProcessing { NotificationProcessing_ImportantMostRecent = 1 };

struct IRawElementProviderFragmentRoot;

struct IRawElementProviderSimple : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_HostRawElementProvider(IRawElementProviderSimple** host) = 0;
};

struct IRawElementProviderFragment : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                             IRawElementProviderFragment** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) = 0;
};

struct IRawElementProviderFragmentRoot : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** element) = 0;
};

struct IGridProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetItem(int row, int column,
                                            IRawElementProviderSimple** item) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RowCount(int* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColumnCount(int* count) = 0;
};

struct IGridItemProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Row(int* row) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Column(int* column) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RowSpan(int* span) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* span) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple** grid) = 0;
};

struct ITableProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** headers) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** headers) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(RowOrColumnMajor* major) = 0;
};

struct ITableItemProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** headers) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** headers) = 0;
};

struct ISelectionProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** selection) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* can) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* required) = 0;
};

struct ISelectionItemProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_SelectionContainer(IRawElementProviderSimple** container) = 0;
};

struct IValueProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};

// uiautomationcore.dll's functions, as documented.
using TReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM,
                                                   IRawElementProviderSimple*);
using THostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using TRaiseAutomationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);
using TRaiseAutomationPropertyChangedEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*,
                                                              PROPERTYID, VARIANT, VARIANT);
using TClientsAreListening = BOOL(WINAPI*)();
using TDisconnectProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*);
using TRaiseNotificationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, NotificationKind,
                                                 NotificationProcessing, BSTR, BSTR);

}  // namespace ui::win32::uia
