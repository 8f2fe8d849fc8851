#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "runtime/lock.h"
#include "uCountThread.h"
#include "ui/form.h"

inline constexpr int WorkerCount = 5;
inline constexpr int TaskCount = 20;

// The names of the window's two locks and of its workers, as a trace of a run shows them.
inline constexpr char GridLockName[] = "grid lock";          // hands out the rows
inline constexpr char ProgressLockName[] = "progress lock";  // posts the results
inline constexpr char WorkerNamePrefix[] = "worker ";        // then the worker's number, from 1

// The main window: a table of TaskCount numbers and a pool of WorkerCount workers that sum them.
//
// The start button arms every worker. Each armed worker asks for the next row under the grid lock,
// sums its number on its own thread, and reports the sum under the progress lock. The handlers run
// on the workers' threads and reach the controls only through calls onto the UI thread. Neither
// lock is ever taken by the UI thread, and the UI thread's only wait for a worker (teardown) keeps
// serving those calls; together that is why a worker holding a lock across a synchronous call can
// never deadlock with the window.
class TFrmMain : public ui::TForm {
 public:
  // The controls, created from the layout in this order and owned by the form.
  ui::TLabel* lblProcess;
  ui::TMemo* memMsg;
  ui::TMemo* memInfo;
  ui::TStringGrid* sgNums;
  ui::TButton* btnWork;

 private:
  friend class ui::TForm;       // TForm::CreateForm makes it
  friend struct TFrmMainProbe;  // tests watch the workers through it

  // Applies the layout and binds the handlers: FormCreate to OnCreate, FormDestroy to OnDestroy,
  // btnWorkClick to the button's OnClick. The form then runs FormCreate, and FormDestroy when it
  // is freed, hidden but with every control still there, so that the workers' last calls onto the
  // UI thread can still reach them.
  TFrmMain();

  // The window's layout: its properties, and its five controls in the order of creation.
  static const ui::TFormLayout& Layout();

  void FormCreate();
  void FormDestroy();
  void btnWorkClick();

  // Worker threads: the handlers of the workers' events.
  void DoOnCountAction(TCountThread* Sender, TCountAction ACountAction);
  void OnThreadMsg(rt::String AMsg);
  void DoOnNeedANum(TCountThread* Sender);
  void DoOnCountResult(TCountThread* Sender);
  void DoOnStop(TCountThread* Sender);

  // UI thread.
  void ShowProcess(std::int32_t count);
  void AddMsg(const rt::String& text);

  // Enter a lock and return its guard, which leaves it however the protected region ends.
  [[nodiscard]] std::lock_guard<rt::TLock> LockNums() { return std::lock_guard(FNumsLock); }
  [[nodiscard]] std::lock_guard<rt::TLock> LockProcess() { return std::lock_guard(FProcessLock); }

  // The last row handed out in this run. Guarded by the grid lock, except that the start command
  // resets it without the lock while a worker left armed from the last run may be reading it in a
  // refusal: hence atomic.
  std::atomic<std::int32_t> FCurRow{0};
  // The results counted in this run. Guarded by the progress lock, and reset by the start command
  // like FCurRow.
  std::atomic<std::int32_t> FFininshedCount{0};

  rt::TLock FNumsLock{GridLockName};         // FCurRow and the hand-out of a row
  rt::TLock FProcessLock{ProgressLockName};  // FFininshedCount and the posting of a result

  // Declared last, so destroyed first: the workers use the counters and locks above until they
  // have ended. (FormDestroy normally frees them before any member is destroyed.) A slot stays
  // empty when FormCreate failed before it could create that worker, for instance because the
  // system had no thread to give; the start command and teardown pass such slots over.
  std::array<rt::TThreadPtr<TCountThread>, WorkerCount> FCountThreadArr;
};
