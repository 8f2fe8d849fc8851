#include "uFrmMain.h"

#include <functional>
#include <string>

TFrmMain::TFrmMain() : TForm(Layout()) {
  lblProcess = &FindControl<ui::TLabel>("lblProcess");
  memMsg = &FindControl<ui::TMemo>("memMsg");
  memInfo = &FindControl<ui::TMemo>("memInfo");
  sgNums = &FindControl<ui::TStringGrid>("sgNums");
  btnWork = &FindControl<ui::TButton>("btnWork");
  OnCreate = [this] { FormCreate(); };
  OnDestroy = [this] { FormDestroy(); };
  btnWork->OnClick = [this] { btnWorkClick(); };
}

void TFrmMain::FormCreate() {
  for (std::size_t i = 0; i < FCountThreadArr.size(); ++i) {
    auto& worker = FCountThreadArr[i];
    worker = TCountThread::Create(WorkerNamePrefix + std::to_string(i + 1));
    worker->SetOnMsg(std::bind_front(&TFrmMain::OnThreadMsg, this));
    worker->SetOnCountAction(std::bind_front(&TFrmMain::DoOnCountAction, this));
  }
  sgNums->SetRowCount(TaskCount + 1);
  sgNums->SetColCount(3);
  sgNums->SetCells(0, 0, u"序号");
  sgNums->SetCells(1, 0, u"Num");
  sgNums->SetCells(2, 0, u"Sum");
  for (int row = 1; row <= TaskCount; ++row) {
    sgNums->SetCells(0, row, rt::IntToStr(row));
    sgNums->SetCells(1, row, rt::IntToStr(rt::RandomRange(100, 1000)));
    sgNums->SetCells(2, row, u"");
  }
}

void TFrmMain::FormDestroy() {
  // One worker at a time: each finishes the task it holds, and WaitFor serves its calls (and
  // those of the workers still running) meanwhile.
  for (auto& worker : FCountThreadArr) {
    if (!worker)
      continue;
    worker->Terminate();
    worker->WaitFor();
    worker.reset();
  }
}

void TFrmMain::btnWorkClick() {
  btnWork->SetEnabled(false);
  ShowProcess(0);
  for (int row = 1; row <= TaskCount; ++row)
    sgNums->SetCells(2, row, u"");
  // Reset before arming: a worker that asks after this gets row 1 of the new run.
  FCurRow = 0;
  FFininshedCount = 0;
  for (auto& worker : FCountThreadArr) {
    if (worker)
      worker->AllowedCount = true;
  }
}

void TFrmMain::DoOnCountAction(TCountThread* Sender, TCountAction ACountAction) {
  switch (ACountAction) {
    case caNeedANum:
      DoOnNeedANum(Sender);
      break;
    case caCountResult:
      DoOnCountResult(Sender);
      break;
    case caStop:
      DoOnStop(Sender);
      break;
  }
}

void TFrmMain::DoOnNeedANum(TCountThread* Sender) {
  rt::String sNum;
  // Reads the row's number when it runs on the UI thread, while this worker holds the grid lock.
  const auto read = [this, &sNum] { sNum = sgNums->Cells(1, FCurRow); };
  const auto guard = LockNums();
  if (FCurRow >= TaskCount) {
    Sender->AllowedCount = false;
    // The start command may have reset the hand-out and re-armed this worker since FCurRow was
    // read above; clearing the gate now would keep the worker out of the new run. The start
    // command resets FCurRow before it arms, so if the reset is not visible here, its arming
    // comes after the clearing and wins; if it is, the worker re-arms itself.
    if (FCurRow < TaskCount)
      Sender->AllowedCount = true;
    return;
  }
  ++FCurRow;
  rt::TThread::Synchronize(nullptr, read);
  Sender->Num = rt::StrToInt(sNum);
  Sender->Row = FCurRow;
}

void TFrmMain::DoOnCountResult(TCountThread* Sender) {
  // Both closures read the count and the worker's Row and Sum when they run on the UI thread,
  // while this worker holds the progress lock and waits.
  const auto show_progress = [this, Sender] {
    ShowProcess(FFininshedCount);
    sgNums->SetCells(2, Sender->Row, rt::IntToStr(Sender->Sum));
  };
  const auto re_enable = [this] { btnWork->SetEnabled(true); };
  const auto guard = LockProcess();
  ++FFininshedCount;
  rt::TThread::Synchronize(nullptr, show_progress);
  if (FFininshedCount >= TaskCount)
    rt::TThread::Synchronize(nullptr, re_enable);
}

void TFrmMain::DoOnStop(TCountThread*) {}

void TFrmMain::OnThreadMsg(rt::String AMsg) {
  // The posted call owns its copy of the text until it has run.
  rt::TThread::Queue(nullptr, [this, AMsg = std::move(AMsg)] { AddMsg(AMsg); });
}

void TFrmMain::ShowProcess(std::int32_t count) {
  lblProcess->SetCaption(u"共:" + rt::IntToStr(TaskCount) + u",已完成:" + rt::IntToStr(count));
}

void TFrmMain::AddMsg(const rt::String& text) {
  memMsg->Add(text);
}
