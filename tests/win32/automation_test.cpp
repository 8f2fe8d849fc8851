// The grid as a UI Automation client reads it, through the provider's own interfaces: the grid
// hands its provider to a test in its thread (GridAutomationOf), as it hands it to UI Automation
// for a client. A client's own calls cannot be made under every system; program_test.cpp tries
// them from another process.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "first_task_reading.h"
#include "native_window.h"
#include "ui/test_driver.h"
#include "ui/win32/accessibility/com_object.h"
#include "ui/win32/accessibility/grid_readers_for_tests.h"
#include "ui/win32/accessibility/uia/uia_core.h"
#include "ui/win32/accessibility/uia/uia_core_for_tests.h"
#include "ui/win32/accessibility/uia/uia_declarations.h"

namespace {

namespace uia = ui::win32::uia;
using ui::win32::TComRef;

// How long a test pumps messages while it waits for the sums; past it PumpUntil gives up and the
// assertion around it fails.
constexpr std::chrono::seconds kLimit{10};
// Columns carry the same index in the provider and in the string grid: 0 the row number, 1 Num, 2
// Sum.
constexpr int kCols = 3;

// A place in the provider's count, where row 0 is the first task. The string grid counts its fixed
// row too and takes the column first, so Place {2, 2} is Cells(2, 3).
struct Place {
  int row;
  int col;
  bool operator==(const Place&) const = default;
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// Place; a failed comparison then shows row and column instead of bytes.
void PrintTo(const Place& place, std::ostream* out) {
  *out << "(row " << place.row << ", column " << place.col << ")";
}

// Copies the text unit by unit and converts no encoding.
std::wstring Wide(const rt::String& text) {
  return {text.begin(), text.end()};
}

// QueryInterface adds a reference, which the returned TComRef takes over; the caller's own
// reference to the object stays the caller's to release. The cast from void* is right only if id
// is the id of T, which nothing here checks.
template <class T>
TComRef<T> As(IUnknown* object, const IID& id) {
  void* found = nullptr;
  // A null object gives a null result, so the result of a lookup that may fail can be passed
  // straight in.
  if (!object || FAILED(object->QueryInterface(id, &found)))
    return nullptr;
  return TComRef<T>(static_cast<T*>(found));
}

// The provider comes back as IUnknown and is cast, not queried, so T must be the interface that
// belongs to the pattern. Success with a null provider is how an element says that it lacks the
// pattern, and it gives the same null result as a failure.
template <class T>
TComRef<T> PatternOf(uia::IRawElementProviderSimple& element, uia::PATTERNID pattern) {
  IUnknown* provider = nullptr;
  if (FAILED(element.GetPatternProvider(pattern, &provider)) || !provider)
    return nullptr;
  return TComRef<T>(static_cast<T*>(provider));
}

// A property as a number (VT_I4 or VT_BOOL: -1 for true); nullopt for none.
std::optional<int> NumberOf(uia::IRawElementProviderSimple& element, uia::PROPERTYID property) {
  // Zeroed, the variant is VT_EMPTY: a property without a value then falls through to nullopt, and
  // VariantClear has nothing to free.
  VARIANT value{};
  if (FAILED(element.GetPropertyValue(property, &value)))
    return std::nullopt;
  // Read before VariantClear, which resets the variant. A true VT_BOOL stays -1 and is not turned
  // into 1, so callers compare it with VARIANT_TRUE.
  const std::optional<int> number = value.vt == VT_I4     ? std::optional<int>(value.lVal)
                                    : value.vt == VT_BOOL ? std::optional<int>(value.boolVal)
                                                          : std::nullopt;
  VariantClear(&value);
  return number;
}

std::wstring NameOf(uia::IRawElementProviderSimple& element) {
  VARIANT value{};
  std::wstring name;
  // The text is copied out before VariantClear frees the BSTR. A failure, or a value of another
  // type, leaves the name empty, so an empty result alone does not tell the two apart.
  if (SUCCEEDED(element.GetPropertyValue(uia::kNamePropertyId, &value)) && value.vt == VT_BSTR)
    name = value.bstrVal;
  VariantClear(&value);
  return name;
}

// Where a cell says it is; (-1, -1) for an element without the GridItem pattern.
Place PlaceOf(IUnknown* element) {
  // As passes null through, so a null element also ends up at (-1, -1).
  const auto item = As<uia::IGridItemProvider>(element, uia::kIidGridItemProvider);
  Place place{-1, -1};
  if (item) {
    item->get_Row(&place.row);
    item->get_Column(&place.col);
  }
  return place;
}

// The elements of an array that a provider handed out, which this takes over.
std::vector<TComRef<uia::IRawElementProviderSimple>> ElementsOf(SAFEARRAY* array) {
  std::vector<TComRef<uia::IRawElementProviderSimple>> elements;
  if (!array)
    return elements;
  // These bounds describe an empty array, so the loop does not run if they cannot be read.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG index = lower; index <= upper; ++index) {
    IUnknown* element = nullptr;
    SafeArrayGetElement(array, &index, &element);
    // SafeArrayGetElement returns an interface with a reference added and As adds another, so the
    // first is released below. A null element is kept as a null entry: dropping it would shift the
    // later ones, and ColumnHeader takes the index for the column.
    elements.push_back(
        As<uia::IRawElementProviderSimple>(element, uia::kIidRawElementProviderSimple));
    if (element)
      element->Release();
  }
  // Destroying the array releases the references that the array holds; the elements live on by the
  // ones taken above. The caller must not use the array again.
  SafeArrayDestroy(array);
  return elements;
}

// Destroys the array through ElementsOf, so callers can reuse one SAFEARRAY variable for call
// after call. A null array gives an empty list.
std::vector<std::wstring> NamesOf(SAFEARRAY* array) {
  std::vector<std::wstring> names;
  for (const auto& element : ElementsOf(array))
    names.push_back(element ? NameOf(*element) : L"(none)");
  return names;
}

// What the provider raised, as it raised it, while this lives.
struct Raised {
  // Holds an event id or a property id: the observer gets both through one int, so both kinds
  // stand in one list in the order they were raised.
  int id;
  Place place;  // the element's, (-1, -1) for the grid
  // Empty where the raise carried no string, as for the focus and selection events.
  std::wstring value;
  bool operator==(const Raised&) const = default;
};

// Narrows the value character by character, which is enough for the digits of a sum; other
// characters may be garbled in the message, while the comparison still uses the wide text.
void PrintTo(const Raised& raised, std::ostream* out) {
  *out << raised.id << " at " << testing::PrintToString(raised.place) << " \""
       << std::string(raised.value.begin(), raised.value.end()) << "\"";
}

// A client that listens, played by the test, for as long as it lives.
class ListeningClient {
 public:
  // The switch lies outside this object, and the destructor sets it to false instead of restoring
  // what it was, so two of these should not overlap.
  ListeningClient() { uia::for_tests::SetClientListening(true); }
  ~ListeningClient() { uia::for_tests::SetClientListening(false); }
  // A copy would switch listening off when it ends, while the first still lives.
  ListeningClient(const ListeningClient&) = delete;
  ListeningClient& operator=(const ListeningClient&) = delete;
};

// Records raises from construction to destruction. Tests do what should raise something, then take
// the list and compare it whole, so an extra, missing or misplaced raise shows.
class RaisedEvents {
 public:
  RaisedEvents() {
    // The callback holds this object's address, which is why the class cannot be copied and why
    // the destructor removes the observer.
    uia::for_tests::ObserveRaises([this](uia::IRawElementProviderSimple* element, int id,
                                         const VARIANT* value) {
      // Place and text are read during the raise and copied, so no reference to the element has to
      // outlive the callback. A null value, or one that is no string, is recorded as empty text.
      seen_.push_back({id, PlaceOf(element), value && value->vt == VT_BSTR ? value->bstrVal : L""});
    });
  }
  ~RaisedEvents() { uia::for_tests::ObserveRaises(nullptr); }
  RaisedEvents(const RaisedEvents&) = delete;
  RaisedEvents& operator=(const RaisedEvents&) = delete;

  // Leaves the list empty, so the next call returns just what was raised since this one.
  std::vector<Raised> TakeAll() { return std::exchange(seen_, {}); }

 private:
  std::vector<Raised> seen_;
};

class Win32Automation : public testing::Test {
 public:
  // The TComRef takes over the reference that GridAutomationOf hands out. The last test relies on
  // this when it expects the count to reach zero.
  TComRef<uia::IRawElementProviderSimple> Grid() {
    return TComRef<uia::IRawElementProviderSimple>(
        ui::win32::for_tests::GridAutomationOf(window_->sgNums()));
  }
  // The fixed row's cell above `col`, as the Table pattern hands it out.
  TComRef<uia::IRawElementProviderSimple> ColumnHeader(uia::IRawElementProviderSimple& grid,
                                                       int col) {
    const auto table = PatternOf<uia::ITableProvider>(grid, uia::kTablePatternId);
    SAFEARRAY* headers = nullptr;
    if (!table || FAILED(table->GetColumnHeaders(&headers)))
      return nullptr;
    auto elements = ElementsOf(headers);
    // The index in the array is the column, since the headers include the one above the row
    // numbers. A column past the end gives null; a negative one is not caught, so callers must not
    // pass it.
    return col < static_cast<int>(elements.size()) ? std::move(elements[col]) : nullptr;
  }
  // Takes a place in the provider's rows, so the fixed row cannot be reached here; ColumnHeader is
  // the way to its cells. A place that yields no item gives null.
  TComRef<uia::IRawElementProviderSimple> Item(uia::IRawElementProviderSimple& grid, Place at) {
    const auto pattern = PatternOf<uia::IGridProvider>(grid, uia::kGridPatternId);
    uia::IRawElementProviderSimple* item = nullptr;
    if (pattern)
      pattern->GetItem(at.row, at.col, &item);
    return TComRef<uia::IRawElementProviderSimple>(item);
  }
  // The keys are posted, so they pass through the message loop like typed ones, and the queue is
  // emptied before returning: the caller can check the effects at once.
  void PressKey(WPARAM key) {
    PostMessageW(window_->sgNums(), WM_KEYDOWN, key, 1);
    // For a key release, the two top bits say that the key was down and is now going up; the low 1
    // is the repeat count.
    PostMessageW(window_->sgNums(), WM_KEYUP, key, 0xC0000001);
    HandleWaitingMessages();
  }

  // googletest builds a fixture for each test, so each starts with a new window. It is held by
  // pointer because the last test destroys it and makes another.
  std::unique_ptr<NativeWindow> window_ = std::make_unique<NativeWindow>();
};

TEST_F(Win32Automation, gridIsADataGridWithHeadersRowMajor) {
  const auto grid = Grid();
  ASSERT_TRUE(grid) << "the grid hands out no provider";
  EXPECT_EQ(NumberOf(*grid, uia::kControlTypePropertyId), uia::kDataGridControlTypeId);
  const auto pattern = PatternOf<uia::IGridProvider>(*grid, uia::kGridPatternId);
  const auto table = PatternOf<uia::ITableProvider>(*grid, uia::kTablePatternId);
  ASSERT_TRUE(pattern && table);
  int rows = 0, cols = 0;
  EXPECT_EQ(pattern->get_RowCount(&rows), S_OK);
  EXPECT_EQ(pattern->get_ColumnCount(&cols), S_OK);
  EXPECT_EQ(rows, TaskCount) << "the header row is no row of tasks";
  EXPECT_EQ(cols, kCols) << "the row-number column counts";
  uia::RowOrColumnMajor major = uia::RowOrColumnMajor_Indeterminate;
  EXPECT_EQ(table->get_RowOrColumnMajor(&major), S_OK);
  EXPECT_EQ(major, uia::RowOrColumnMajor_RowMajor);
  SAFEARRAY* headers = nullptr;
  EXPECT_EQ(table->GetColumnHeaders(&headers), S_OK);
  EXPECT_EQ(NamesOf(headers), (std::vector<std::wstring>{L"序号", L"Num", L"Sum"}));
  EXPECT_EQ(table->GetRowHeaders(&headers), S_OK);
  const std::vector<std::wstring> row_headers = NamesOf(headers);
  // Stops here on a wrong count, since front and back below need a list that is not empty.
  ASSERT_EQ(row_headers.size(), std::size_t{TaskCount});
  EXPECT_EQ(row_headers.front(), L"1");
  EXPECT_EQ(row_headers.back(), L"20");
  // The first row past the end and the one before the start. With 20 tasks the valid rows are 0 to
  // 19; row -1, merely shifted by one, would land on the fixed row, so it has to be refused and
  // not mapped.
  for (const Place beyond : {Place{TaskCount, 0}, Place{-1, 0}}) {
    uia::IRawElementProviderSimple* outside = nullptr;
    EXPECT_EQ(pattern->GetItem(beyond.row, beyond.col, &outside), E_INVALIDARG)
        << testing::PrintToString(beyond);
    EXPECT_EQ(outside, nullptr);
  }
}

// The first task as a reader tells it, by the list that the Linux and browser tests read: row 0
// of 20 (spoken "row 1"), under "Num", its row's header its number, "1".
TEST_F(Win32Automation, theFirstTaskIsTheFirstRowUnderItsHeaders) {
  namespace reading = first_task_reading;
  const auto grid = Grid();
  ASSERT_TRUE(grid);
  const auto pattern = PatternOf<uia::IGridProvider>(*grid, uia::kGridPatternId);
  const auto table = PatternOf<uia::ITableProvider>(*grid, uia::kTablePatternId);
  ASSERT_TRUE(pattern && table);
  int rows = 0, cols = 0;
  pattern->get_RowCount(&rows);
  pattern->get_ColumnCount(&cols);
  // Place serves here as a pair of counts, so that a mismatch prints both.
  EXPECT_EQ((Place{rows, cols}), (Place{reading::kRows, reading::kColumns}));
  SAFEARRAY* headers = nullptr;
  EXPECT_EQ(table->GetColumnHeaders(&headers), S_OK);
  EXPECT_EQ(NamesOf(headers), std::vector<std::wstring>(std::begin(reading::kColumnHeaders),
                                                        std::end(reading::kColumnHeaders)));
  // The cell where the focus lands on entering the grid.
  SetFocus(window_->sgNums());
  HandleWaitingMessages();
  const auto root =
      As<uia::IRawElementProviderFragmentRoot>(grid.get(), uia::kIidRawElementProviderFragmentRoot);
  ASSERT_TRUE(root);
  uia::IRawElementProviderFragment* focused = nullptr;
  EXPECT_EQ(root->GetFocus(&focused), S_OK);
  ASSERT_NE(focused, nullptr);
  // GetFocus hands out a reference and As takes its own, so the first is released right after,
  // before any assertion can leave the test.
  const auto num = As<uia::IRawElementProviderSimple>(focused, uia::kIidRawElementProviderSimple);
  focused->Release();
  ASSERT_TRUE(num);
  EXPECT_EQ(PlaceOf(num.get()), (Place{reading::kRow, reading::kColumn}));
  // Cells takes column, then row: (1, 1) is Num in the first task's row, the provider's (0, 1).
  EXPECT_EQ(NameOf(*num), Wide(window_->Form().sgNums->Cells(1, 1)));
  const auto item = PatternOf<uia::ITableItemProvider>(*num, uia::kTableItemPatternId);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetColumnHeaderItems(&headers), S_OK);
  EXPECT_EQ(NamesOf(headers), std::vector<std::wstring>{reading::kColumnHeader});
  EXPECT_EQ(item->GetRowHeaderItems(&headers), S_OK);
  EXPECT_EQ(NamesOf(headers), std::vector<std::wstring>{reading::kRowHeader});
}

// Every cell of the rows, before and after a run: where it is, what it is, its name and its value,
// its headers; a Sum cell is named by its header and row while it is empty. The column headers
// stand above the rows, in none of them.
TEST_F(Win32Automation, cellsTellTheirPlaceKindTextAndHeaders) {
  const auto grid = Grid();
  ASSERT_TRUE(grid);
  // This provider is kept across the run on purpose, to see below that it reads its text when
  // asked and not when it was made.
  const auto empty_sum = Item(*grid, {2, 2});
  ASSERT_TRUE(empty_sum);
  // Place row 2 is spoken as row 3, the number that stands in its row header.
  EXPECT_EQ(NameOf(*empty_sum), L"Sum, row 3");
  SendMessageW(window_->btnWork(), BM_CLICK, 0, 0);
  ui::TStringGrid& sg = *window_->Form().sgNums;
  // The click does not wait for the sums, which arrive while messages are pumped; the condition
  // holds once no Sum cell from row 1 to TaskCount is empty.
  ASSERT_TRUE(toolkit_driver::PumpUntil(
      [&sg] {
        for (int row = 1; row <= TaskCount; ++row) {
          if (sg.Cells(2, row).empty())
            return false;
        }
        return true;
      },
      kLimit))
      << "the Sum column never filled";
  EXPECT_EQ(NameOf(*empty_sum), Wide(sg.Cells(2, 3))) << "the same provider, now named by its sum";
  for (int col = 0; col < kCols; ++col) {
    const auto header = ColumnHeader(*grid, col);
    ASSERT_TRUE(header);
    EXPECT_EQ(NameOf(*header), Wide(sg.Cells(col, 0)));
    EXPECT_EQ(NumberOf(*header, uia::kControlTypePropertyId), uia::kHeaderItemControlTypeId);
    // PlaceOf gives (-1, -1) because a column header has no GridItem pattern; the rows that
    // clients count start below it.
    EXPECT_EQ(PlaceOf(header.get()), (Place{-1, -1})) << "a column header is in a row";
    EXPECT_FALSE(PatternOf<uia::ITableItemProvider>(*header, uia::kTableItemPatternId));
  }
  for (int row = 0; row < TaskCount; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Place at{row, col};
      SCOPED_TRACE(testing::PrintToString(at));
      const auto cell = Item(*grid, at);
      ASSERT_TRUE(cell);
      EXPECT_EQ(PlaceOf(cell.get()), at);
      const int grid_row = row + 1;  // below the fixed row
      EXPECT_EQ(NumberOf(*cell, uia::kControlTypePropertyId),
                col == 0 ? uia::kHeaderItemControlTypeId : uia::kDataItemControlTypeId);
      const std::wstring text = Wide(sg.Cells(col, grid_row));
      EXPECT_EQ(NameOf(*cell), text);
      const auto value = PatternOf<uia::IValueProvider>(*cell, uia::kValuePatternId);
      ASSERT_TRUE(value);
      BSTR read = nullptr;
      BOOL read_only = FALSE;
      EXPECT_EQ(value->get_Value(&read), S_OK);
      // A null BSTR stands for an empty string, so it is compared as one.
      EXPECT_EQ(std::wstring(read ? read : L""), text);
      SysFreeString(read);
      EXPECT_EQ(value->get_IsReadOnly(&read_only), S_OK);
      EXPECT_TRUE(read_only);
      // The refusal is checked twice: by the returned code, and by the cell's text, which must be
      // unchanged.
      EXPECT_EQ(value->SetValue(L"1"), uia::kElementNotEnabled);
      EXPECT_EQ(Wide(sg.Cells(col, grid_row)), text) << "a read-only value changed";
      const auto item = PatternOf<uia::ITableItemProvider>(*cell, uia::kTableItemPatternId);
      ASSERT_TRUE(item);
      SAFEARRAY* headers = nullptr;
      item->GetColumnHeaderItems(&headers);
      EXPECT_EQ(NamesOf(headers), std::vector<std::wstring>{Wide(sg.Cells(col, 0))});
      item->GetRowHeaderItems(&headers);
      // The cell in column 0 is itself the header of its row, so it names none; the others name
      // the row's number.
      EXPECT_EQ(NamesOf(headers), col > 0 ? std::vector<std::wstring>{Wide(sg.Cells(0, grid_row))}
                                          : std::vector<std::wstring>{});
    }
  }
}

// The Sum header by its own calls: a cell's neighbours, its grid, its place on the screen.
TEST_F(Win32Automation, cellsNavigateWithinTheGridAndLieWhereTheyArePainted) {
  const auto grid = Grid();
  ASSERT_TRUE(grid);
  // The header returned by ColumnHeader is a temporary that ends with this statement; the
  // reference that As adds keeps the element alive after it.
  const auto sum = As<uia::IRawElementProviderFragment>(ColumnHeader(*grid, 2).get(),
                                                        uia::kIidRawElementProviderFragment);
  ASSERT_TRUE(sum);
  // Siblings run on from the header row into the rows of tasks: after Sum, the last header, comes
  // "1", the first cell of row 0. The place tells the two kinds apart, (-1, -1) for a header and
  // (0, 0) for that cell.
  const struct {
    const char* name;
    uia::NavigateDirection direction;
    int control_type;
    std::wstring to;  // its name
    Place at;
  } steps[] = {
      {"previous",
       uia::NavigateDirection_PreviousSibling,
       uia::kHeaderItemControlTypeId,
       L"Num",
       {-1, -1}},
      {"next", uia::NavigateDirection_NextSibling, uia::kHeaderItemControlTypeId, L"1", {0, 0}},
      {"parent", uia::NavigateDirection_Parent, uia::kDataGridControlTypeId, L"", {-1, -1}},
  };
  for (const auto& step : steps) {
    uia::IRawElementProviderFragment* to = nullptr;
    EXPECT_EQ(sum->Navigate(step.direction, &to), S_OK) << step.name;
    ASSERT_NE(to, nullptr) << step.name;
    const auto element = As<uia::IRawElementProviderSimple>(to, uia::kIidRawElementProviderSimple);
    to->Release();
    ASSERT_TRUE(element) << step.name;
    EXPECT_EQ(NumberOf(*element, uia::kControlTypePropertyId), step.control_type) << step.name;
    EXPECT_EQ(NameOf(*element), step.to) << step.name;
    EXPECT_EQ(PlaceOf(element.get()), step.at) << step.name;
  }
  uia::IRawElementProviderFragment* child = nullptr;
  EXPECT_EQ(sum->Navigate(uia::NavigateDirection_FirstChild, &child), S_OK);
  EXPECT_EQ(child, nullptr) << "a cell has no children";
  uia::UiaRect rect{};
  EXPECT_EQ(sum->get_BoundingRectangle(&rect), S_OK);
  RECT client{};
  GetClientRect(window_->sgNums(), &client);
  // The provider tells its rectangle in screen coordinates, so the client area is converted too; a
  // RECT is passed as its two corner points.
  MapWindowPoints(window_->sgNums(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  // Right of the two cells before it, at the top of the client area, one cell large.
  EXPECT_EQ(rect.top, client.top);
  EXPECT_GT(rect.left, client.left);
  EXPECT_GT(rect.width, 0);
  EXPECT_GT(rect.height, 0);
  const auto root =
      As<uia::IRawElementProviderFragmentRoot>(grid.get(), uia::kIidRawElementProviderFragmentRoot);
  ASSERT_TRUE(root);
  uia::IRawElementProviderFragment* hit = nullptr;
  // The way back from the rectangle: its centre must lead to the same cell, which ties hit testing
  // to the bounds told above.
  EXPECT_EQ(
      root->ElementProviderFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2, &hit),
      S_OK);
  const auto hit_element =
      As<uia::IRawElementProviderSimple>(hit, uia::kIidRawElementProviderSimple);
  if (hit)
    hit->Release();
  ASSERT_TRUE(hit_element);
  EXPECT_EQ(NameOf(*hit_element), L"Sum");
  SAFEARRAY* id = nullptr;
  EXPECT_EQ(sum->GetRuntimeId(&id), S_OK);
  ASSERT_NE(id, nullptr);
  // The id is read as two numbers: a marker that has UI Automation put the window's own id in
  // front, and the cell's id within the grid.
  LONG parts[2] = {};
  for (LONG index = 0; index < 2; ++index)
    SafeArrayGetElement(id, &index, &parts[index]);
  SafeArrayDestroy(id);
  EXPECT_EQ(parts[0], uia::kUiaAppendRuntimeId);
  // Sum is the third cell in the order that Navigate follows, and the ids count from 1.
  EXPECT_EQ(parts[1], 3) << "the id by which MSAA readers know the cell";
}

// The current cell has the focus and is selected, however it became current, and clients are
// told so: the selection first, then the focus, as MSAA readers are.
TEST_F(Win32Automation, focusAndSelectionFollowTheCurrentCell) {
  const auto grid = Grid();
  ASSERT_TRUE(grid);
  const auto root =
      As<uia::IRawElementProviderFragmentRoot>(grid.get(), uia::kIidRawElementProviderFragmentRoot);
  const auto selection = PatternOf<uia::ISelectionProvider>(*grid, uia::kSelectionPatternId);
  ASSERT_TRUE(root && selection);
  const ListeningClient client;
  RaisedEvents raised;
  // The focus goes to the memo first, so that the grid really gains it next; setting the focus to
  // the window that already has it would change nothing. The recorder is already watching.
  SetFocus(window_->memMsg());
  SetFocus(window_->sgNums());
  HandleWaitingMessages();
  // One raise and no selection event: the current cell was (0, 1) before and stays so, and just
  // the focus has moved.
  EXPECT_EQ(raised.TakeAll(),
            (std::vector<Raised>{{uia::kAutomationFocusChangedEventId, {0, 1}, L""}}));
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the fixture and the grid as
    // arguments.
    void (*move)(Win32Automation& test, uia::IRawElementProviderSimple& grid);
    Place current;
  } steps[] = {
      {"Right", [](Win32Automation& test, auto&) { test.PressKey(VK_RIGHT); }, {0, 2}},
      {"Down", [](Win32Automation& test, auto&) { test.PressKey(VK_DOWN); }, {1, 2}},
      {"Select",
       [](Win32Automation& test, uia::IRawElementProviderSimple& grid) {
         const auto cell = test.Item(grid, {4, 1});
         const auto item =
             PatternOf<uia::ISelectionItemProvider>(*cell, uia::kSelectionItemPatternId);
         // Nothing is pumped after this call or after SetFocus in the next step, so their events
         // must be raised before the call returns.
         EXPECT_EQ(item->Select(), S_OK);
       },
       {4, 1}},
      {"SetFocus",
       [](Win32Automation& test, uia::IRawElementProviderSimple& grid) {
         const auto cell = As<uia::IRawElementProviderFragment>(
             test.Item(grid, {2, 2}).get(), uia::kIidRawElementProviderFragment);
         EXPECT_EQ(cell->SetFocus(), S_OK);
       },
       {2, 2}},
  };
  // The cell that the focus check above found current; the first step must deselect it.
  Place before{0, 1};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.move(*this, *grid);
    // The whole list is compared, so order and number both count: one selection, then one focus,
    // both for the new cell.
    EXPECT_EQ(raised.TakeAll(),
              (std::vector<Raised>{{uia::kElementSelectedEventId, step.current, L""},
                                   {uia::kAutomationFocusChangedEventId, step.current, L""}}));
    uia::IRawElementProviderFragment* focused = nullptr;
    EXPECT_EQ(root->GetFocus(&focused), S_OK);
    EXPECT_EQ(PlaceOf(focused), step.current);
    if (focused)
      focused->Release();
    SAFEARRAY* selected = nullptr;
    EXPECT_EQ(selection->GetSelection(&selected), S_OK);
    const auto elements = ElementsOf(selected);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(PlaceOf(elements.front().get()), step.current);
    // Looks at the cell just entered and the one just left, as a cell that kept its old state
    // would not show in the events.
    for (const auto& [at, current] : {std::pair{step.current, true}, std::pair{before, false}}) {
      const auto cell = Item(*grid, at);
      EXPECT_EQ(NumberOf(*cell, uia::kHasKeyboardFocusPropertyId), current ? VARIANT_TRUE : 0);
      // Starts as the opposite of what is expected, so a call that writes nothing fails the check.
      BOOL is_selected = !current;
      PatternOf<uia::ISelectionItemProvider>(*cell, uia::kSelectionItemPatternId)
          ->get_IsSelected(&is_selected);
      EXPECT_EQ(is_selected != FALSE, current) << testing::PrintToString(at);
    }
    before = step.current;
  }
  // A header, of a column or of a row, is neither focused nor selected by a client.
  for (const auto& header : {ColumnHeader(*grid, 2), Item(*grid, {2, 0})}) {
    ASSERT_TRUE(header);
    EXPECT_FALSE(PatternOf<uia::ISelectionItemProvider>(*header, uia::kSelectionItemPatternId));
    EXPECT_EQ(
        As<uia::IRawElementProviderFragment>(header.get(), uia::kIidRawElementProviderFragment)
            ->SetFocus(),
        uia::kInvalidOperation);
  }
  // The refused calls must not have raised anything either.
  EXPECT_TRUE(raised.TakeAll().empty());
}

// Each sum, as it arrives, is told as the new name and value of its cell.
TEST_F(Win32Automation, eachResultIsToldAsItsCellsNewValue) {
  const auto grid = Grid();
  ASSERT_TRUE(grid);
  const ListeningClient client;
  RaisedEvents raised;
  SendMessageW(window_->btnWork(), BM_CLICK, 0, 0);
  ui::TStringGrid& sg = *window_->Form().sgNums;
  std::vector<Raised> seen;
  // Runs again and again while messages are pumped. TakeAll empties the recorder, so the raises
  // are gathered in seen across the calls.
  const auto all_told = [&] {
    for (Raised& one : raised.TakeAll())
      seen.push_back(std::move(one));
    for (int row = 1; row <= TaskCount; ++row) {
      // Turns the grid's row into the provider's: the sum in Cells(2, 5) must be told at (4, 2).
      const Raised value{uia::kValueValuePropertyId, {row - 1, 2}, Wide(sg.Cells(2, row))};
      // A count of exactly 1 is wanted, so a sum told twice keeps this false until the time is up,
      // just as one never told does.
      if (sg.Cells(2, row).empty() || std::ranges::count(seen, value) != 1)
        return false;
    }
    return true;
  };
  ASSERT_TRUE(toolkit_driver::PumpUntil(all_told, kLimit))
      << "not every sum was told once as its cell's value; told: " << testing::PrintToString(seen);
  for (int row = 1; row <= TaskCount; ++row) {
    const Raised name{uia::kNamePropertyId, {row - 1, 2}, Wide(sg.Cells(2, row))};
    // Checks what was gathered up to the last value, so each name has to be told no later than
    // that.
    EXPECT_EQ(std::ranges::count(seen, name), 1) << "the name of row " << row;
  }
}

// Where no client listens, the grid raises nothing, and a test that watches changes that in
// nothing: the system's answer stays what it was.
TEST_F(Win32Automation, nothingIsRaisedWhileNoClientListens) {
  const auto grid = Grid();
  ASSERT_TRUE(grid);
  // With a real client, such as a screen reader, the grid is right to raise events, and this test
  // would have nothing to show.
  if (uia::ClientsAreListening())
    GTEST_SKIP() << "a client of the system listens";
  RaisedEvents raised;
  // Asked again with the observer in place: were watching to count as listening, the empty list
  // below would prove nothing about the grid.
  EXPECT_FALSE(uia::ClientsAreListening()) << "watching changed the answer";
  SetFocus(window_->sgNums());
  // The same moves that raise a selection and a focus event each when a client listens.
  PressKey(VK_RIGHT);
  PressKey(VK_DOWN);
  EXPECT_TRUE(raised.TakeAll().empty());
}

// A client may hold the grid and its cells longer than the grid lives, whichever goes first, the
// grid's window or the grid: every call then fails, reads nothing, and nothing is left behind.
TEST_F(Win32Automation, providersAreDisconnectedOnceTheGridIsGone) {
  for (const GridEnd& end : kGridEnds) {
    SCOPED_TRACE(end.what);
    // An end gets window_ itself and may leave it null, so the next turn makes a new window where
    // needed.
    if (!window_)
      window_ = std::make_unique<NativeWindow>();
    auto grid = Grid();
    ASSERT_TRUE(grid);
    auto cell = Item(*grid, {2, 2});
    auto fragment =
        As<uia::IRawElementProviderFragment>(cell.get(), uia::kIidRawElementProviderFragment);
    auto root = As<uia::IRawElementProviderFragmentRoot>(grid.get(),
                                                         uia::kIidRawElementProviderFragmentRoot);
    auto pattern = PatternOf<uia::IGridProvider>(*grid, uia::kGridPatternId);
    auto value = PatternOf<uia::IValueProvider>(*cell, uia::kValuePatternId);
    auto item = PatternOf<uia::ISelectionItemProvider>(*cell, uia::kSelectionItemPatternId);
    ASSERT_TRUE(cell && fragment && root && pattern && value && item);
    // From here on the test goes through the references it holds, and not through window_, which
    // may be null.
    end.end(window_);
    // The calls share these outputs, and the check after each call expects the variant and
    // pointers still empty, so the name printed is that of the first call that wrote one.
    VARIANT variant{};
    int number = -1;
    BSTR text = nullptr;
    uia::UiaRect rect{};
    uia::IRawElementProviderFragment* element = nullptr;
    uia::IRawElementProviderSimple* simple = nullptr;
    // The calls capture the local outputs and providers by reference, which a plain function
    // pointer could not do, hence std::function.
    const struct {
      const char* name;
      std::function<HRESULT()> call;
    } calls[] = {
        {"grid's name", [&] { return grid->GetPropertyValue(uia::kNamePropertyId, &variant); }},
        {"row count", [&] { return pattern->get_RowCount(&number); }},
        {"an item", [&] { return pattern->GetItem(1, 1, &simple); }},
        {"the focus", [&] { return root->GetFocus(&element); }},
        {"a point", [&] { return root->ElementProviderFromPoint(0, 0, &element); }},
        {"cell's name", [&] { return cell->GetPropertyValue(uia::kNamePropertyId, &variant); }},
        {"cell's value", [&] { return value->get_Value(&text); }},
        {"cell's place", [&] { return fragment->get_BoundingRectangle(&rect); }},
        {"cell's parent",
         [&] { return fragment->Navigate(uia::NavigateDirection_Parent, &element); }},
        {"cell's focus", [&] { return fragment->SetFocus(); }},
        {"cell's selection", [&] { return item->Select(); }},
        {"cell's new value", [&] { return value->SetValue(L"1"); }},
    };
    for (const auto& call : calls) {
      EXPECT_EQ(call.call(), uia::kElementNotAvailable) << call.name;
      EXPECT_TRUE(variant.vt == VT_EMPTY && !text && !element && !simple) << call.name;
    }
    // The other references go first, so that the grid's is the last one held by the test.
    value.reset();
    item.reset();
    fragment.reset();
    cell.reset();
    root.reset();
    pattern.reset();
    // release gives up the pointer without dropping its reference; the explicit Release then drops
    // it and returns the count that remains. Anything above 0 means that something else still
    // holds the provider.
    EXPECT_EQ(grid.release()->Release(), 0u) << "a reference is left behind";
  }
}

}  // namespace
