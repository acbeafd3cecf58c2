// MainWindow: the Qt view of the control layer. Its widgets are built from
// the window definition; model changes arrive from any thread and are applied
// here on the window thread in bursts; user actions are written back into the
// model before the handler for them runs.
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

#include "app/change_queue.h"
#include "app/window_handlers.h"
#include "controls/control_model.h"
#include "net/byte_budget.h"

namespace yz {

class ListView;
class PagedControl;
class PictureDecoder;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // `posterBytes`: the budget the poster transfers take from (the context's),
  // which the window's picture decoder shares.
  MainWindow(std::shared_ptr<ControlModel> ui, std::shared_ptr<WindowHandlers> handlers,
             std::shared_ptr<net::ByteBudget> posterBytes, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The widget carrying a control of the window definition, or null.
  QWidget* Control(const std::string& name) const;
  ListView* List(const std::string& name) const;
  // The widget that takes the keyboard focus for a control: the control
  // itself, or the tab strip of a tab control.
  QWidget* FocusWidget(const std::string& name) const;
  QMenu* Menu() const { return menu_; }
  // Why nothing shows: said where the rows would be and on the first page
  // while nothing else shows there; empty takes it away.
  void SetNotice(const QString& text);
  // The notice as the first page shows it, or null while it shows none.
  const QLabel* FirstPageNotice() const;
  QAction* MenuAction(const std::string& caption) const;
  // Applies what the model changed so far, without waiting for the queued
  // flush.
  void FlushNow();
  const ChangeQueue& Changes() const { return *queue_; }
  ChangeQueue& Changes() { return *queue_; }
  // Decodes the window's pictures off its thread.
  const PictureDecoder& Pictures() const { return *pictures_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  QWidget* MakeControl(const ControlDef& def, QWidget* parent);
  void BuildMenu();
  void ConnectEvents();
  // Accessible names, tooltips and the tab order of the clickable controls.
  void DescribeControls();
  void BuildShortcuts();
  // What a click on the control does; the search box takes the focus.
  void Activate(const std::string& name);
  void KeepFocusAfter(const std::string& list);
  void FocusPageList();
  void FollowOpenedList();
  void PopUpMenu();

  // Runs a handler, then shows what it changed at once.
  template <typename F>
  void Run(F&& handler);

  void Apply(const ChangeBatch& batch);
  void ApplyControl(const std::string& name, const PendingChanges& changes);
  void ApplyText(const ControlDef& def, QWidget* widget);
  void ApplyRows(const std::string& name, ListView* list, const PendingChanges& changes);
  void ApplyPage(const std::string& name, PagedControl* tabs);
  void ApplyTicks();
  void FitListsInPages();
  void ApplyNotice();
  void ApplyWindow();
  static ChangeBatch EverythingChanged();

  std::shared_ptr<ControlModel> ui_;
  std::shared_ptr<WindowHandlers> handlers_;
  std::shared_ptr<ChangeQueue> queue_;
  PictureDecoder* pictures_;  // a child, destroyed before the widgets it serves
  std::map<std::string, QWidget*> widgets_;
  std::map<std::string, QAction*> actions_;
  QMenu* menu_ = nullptr;
  QString notice_;
  QLabel* firstPageNotice_ = nullptr;
  // Where the focus waits for the list an action opens, and since when.
  QPointer<QWidget> focusAwaitsList_;
  QElapsedTimer focusAwaitsSince_;
  bool catalogueShown_ = false;
  bool alwaysOnTop_ = false;
};

}  // namespace yz
