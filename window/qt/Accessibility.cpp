#include "window/qt/Accessibility.h"

#include <QAccessibleWidget>

#include "window/qt/Peers.h"

namespace {

// The label's text is its name, as for any label; Qt announces it anew at every change.
class AccessibleStatus : public QAccessibleWidget {
 public:
  explicit AccessibleStatus(FormLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* AccessibleFor(const QString& /*className*/, QObject* object) {
  // A form is a frame; Qt names a window by its title.
  if (auto* window = dynamic_cast<FormWindow*>(object))
    return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* label = dynamic_cast<FormLabel*>(object)) return new AccessibleStatus(label);
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(AccessibleFor);
    return true;
  }();
  static_cast<void>(installed);
}
