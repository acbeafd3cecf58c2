/*
 * Gives assistive tools a view of three widget classes through a factory Qt consults when it needs
 * an interface for an object. ItemsAccessible turns a widget's drawn items, list rows or tabs,
 * into child interfaces made on first request, registered with Qt and kept by Id. Each
 * ItemAccessible holds only its owner widget and index, and asks the owner's interface, looked up
 * on every call, for name, rectangle, state and press. ListAccessible and TabStripAccessible
 * answer those queries from ListView and TabStrip; LinkAccessible shows LinkLabel as a pressable
 * link. Nothing applies until InstallAccessibleInterfaces has run.
 */
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QToolButton>

#include <map>
#include <mutex>

#include "app/control_widgets.h"
#include "app/list_view.h"

namespace yz {
namespace {

// A widget made of items that are no widgets of their own (rows, tabs): the
// items are its first children, each an interface of its own kept for the
// widget's life.
class ItemsAccessible : public QAccessibleWidget {
 public:
  ItemsAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  // Registered item interfaces are deleted through Qt by Id, since Qt owns them once registered.
  ~ItemsAccessible() override {
    for (const auto& [item, id] : items_) QAccessible::deleteAccessibleInterface(id);
  }

  virtual int ItemCount() const = 0;
  virtual QAccessible::Role ItemRole() const = 0;
  virtual QString ItemName(int item) const = 0;
  virtual QRect ItemRect(int item) const = 0;  // in the widget's coordinates
  virtual bool ItemSelected(int item) const = 0;
  virtual bool ItemCurrent(int item) const = 0;
  virtual void PressItem(int item) = 0;

  int childCount() const override { return ItemCount(); }
  // Example: the first call for index 3 makes an ItemAccessible for 3, registers it and stores its
  // Id; later calls look that Id up.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= ItemCount()) return nullptr;
    auto it = items_.find(index);
    if (it != items_.end()) return QAccessible::accessibleInterface(it->second);
    QAccessibleInterface* item = MakeItem(index);
    items_[index] = QAccessible::registerAccessibleInterface(item);
    return item;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [item, id] : items_) {
      // An item kept from when there were more items answers -1 once the count has dropped below
      // its index.
      if (QAccessible::accessibleInterface(id) == child) return item < ItemCount() ? item : -1;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Qt passes screen coordinates; item rectangles are in the widget's, hence the mapping.
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < ItemCount(); ++i) {
      if (ItemRect(i).contains(at)) return child(i);
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    // An item counts as focused only while the widget itself has focus, and the first current item
    // is reported.
    if (!widget()->hasFocus()) return nullptr;
    for (int i = 0; i < ItemCount(); ++i) {
      if (ItemCurrent(i)) return child(i);
    }
    return nullptr;
  }

 private:
  QAccessibleInterface* MakeItem(int index) const;
  mutable std::map<int, QAccessible::Id> items_;
};

// One row or tab of an ItemsAccessible.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ItemAccessible(QWidget* owner, int index) : owner_(owner), index_(index) {}

  // Invalid once the widget is destroyed, which clears the QPointer, or once the index is past the
  // item count.
  bool isValid() const override { return Owner() && index_ < Owner()->ItemCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Owner() ? Owner()->window() : nullptr; }
  QAccessibleInterface* parent() const override { return Owner(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? Owner()->ItemName(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = Owner()->ItemRect(index_);
    // Item rectangles are widget-relative; accessible rectangles are in screen coordinates.
    return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return Owner() ? Owner()->ItemRole() : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = s.focusable = true;
    s.selected = Owner()->ItemSelected(index_);
    s.focused = owner_->hasFocus() && Owner()->ItemCurrent(index_);
    const QRect r = Owner()->ItemRect(index_);
    // An item scrolled out of the widget's area, or in a hidden widget, is reported both invisible
    // and offscreen.
    s.invisible = s.offscreen = !owner_->isVisible() || !owner_->rect().intersects(r);
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) Owner()->PressItem(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The owner's interface is asked for anew on each call instead of being stored, so an item never
  // uses a pointer to an interface that is gone.
  ItemsAccessible* Owner() const {
    if (!owner_) return nullptr;
    return dynamic_cast<ItemsAccessible*>(QAccessible::queryAccessibleInterface(owner_.data()));
  }
  QPointer<QWidget> owner_;
  int index_;
};

QAccessibleInterface* ItemsAccessible::MakeItem(int index) const { return new ItemAccessible(widget(), index); }

// A list: its rows, never its cells.
class ListAccessible : public ItemsAccessible {
 public:
  explicit ListAccessible(ListView* list) : ItemsAccessible(list, QAccessible::List) {}
  ListView* List() const { return static_cast<ListView*>(widget()); }

  // An empty list describes itself by the text it shows in place of rows.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && ItemCount() == 0 && !List()->EmptyText().isEmpty()) {
      return List()->EmptyText();
    }
    return ItemsAccessible::text(t);
  }

  int ItemCount() const override { return List()->Rows()->rowCount(); }
  QAccessible::Role ItemRole() const override { return QAccessible::ListItem; }
  QString ItemName(int row) const override { return List()->Rows()->RowName(row); }
  QRect ItemRect(int row) const override { return List()->RowRect(row); }
  // Selection comes from the list's selection model, not from the rows.
  bool ItemSelected(int row) const override {
    // A list never shown nor chosen from has no view of its rows yet.
    const QItemSelectionModel* selection = List()->selectionModel();
    return selection && selection->isRowSelected(row, QModelIndex());
  }
  bool ItemCurrent(int row) const override { return List()->currentIndex().row() == row; }
  // Pressing a row emits rowEntered, as entering the row would.
  void PressItem(int row) override { emit List()->rowEntered(row); }
};

// The tab strip: its tabs, then the scroll buttons it shows.
class TabStripAccessible : public ItemsAccessible {
 public:
  explicit TabStripAccessible(TabStrip* tabs) : ItemsAccessible(tabs, QAccessible::PageTabList) {}
  TabStrip* Tabs() const { return static_cast<TabStrip*>(widget()); }

  int ItemCount() const override { return Tabs()->count(); }
  QAccessible::Role ItemRole() const override { return QAccessible::PageTab; }
  QString ItemName(int tab) const override { return Tabs()->accessibleTabName(tab); }
  QRect ItemRect(int tab) const override { return Tabs()->tabRect(tab); }
  // For tabs, selected and current are the same: the tab shown.
  bool ItemSelected(int tab) const override { return Tabs()->currentIndex() == tab; }
  bool ItemCurrent(int tab) const override { return Tabs()->currentIndex() == tab; }
  void PressItem(int tab) override { Tabs()->setCurrentIndex(tab); }

  // Example: 5 tabs and 2 visible scroll buttons give 7 children, with the buttons at 5 and 6.
  int childCount() const override { return ItemCount() + static_cast<int>(Buttons().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < ItemCount()) return ItemsAccessible::child(index);
    const QList<QToolButton*> buttons = Buttons();
    const int b = index - ItemCount();
    return b < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[b]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const int item = ItemsAccessible::indexOfChild(child);
    // Tab items answer from the base class; anything else is matched by its object against the
    // shown buttons.
    if (item >= 0 || !child) return item;
    const int b = Buttons().indexOf(qobject_cast<QToolButton*>(child->object()));
    return b < 0 ? -1 : ItemCount() + b;
  }

 private:
  QList<QToolButton*> Buttons() const {
    QList<QToolButton*> shown;
    // Only direct children that are visible count, so the child count changes as the scroll
    // buttons appear and hide.
    for (QToolButton* b : Tabs()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
      if (b->isVisible()) shown.push_back(b);
    }
    return shown;
  }
};

// A hyperlink label: a link with its name, pressed as a click presses it.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {
    addControllingSignal(QStringLiteral("pressed()"));
  }
  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    // Falls back to the label's text when no accessible name is set.
    if (t == QAccessible::Name && s.isEmpty()) s = static_cast<LinkLabel*>(widget())->text();
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) emit static_cast<LinkLabel*>(widget())->pressed();
  }
};

// Matches by exact class name and returns nullptr otherwise, leaving those objects to other
// factories and Qt's own interfaces.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String(ListView::staticMetaObject.className())) {
    return new ListAccessible(static_cast<ListView*>(object));
  }
  if (className == QLatin1String(TabStrip::staticMetaObject.className())) {
    return new TabStripAccessible(static_cast<TabStrip*>(object));
  }
  if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
    return new LinkAccessible(static_cast<LinkLabel*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  // Repeated calls, from any thread, install the factory only once.
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&Factory); });
}

}  // namespace yz
