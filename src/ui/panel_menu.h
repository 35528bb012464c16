#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// The designed window's context menu: a right click anywhere on its panels opens the
// windows it offers; each entry's shortcut works without the menu too.
class PanelMenu : public QObject {
    Q_OBJECT
public:
    explicit PanelMenu(QWidget* host);

    QAction* AddEntry(const QString& text, const QKeySequence& shortcut,
                      const std::function<void()>& run);
    QMenu* menu() const { return menu_; }

private:
    QWidget* host_;
    QMenu* menu_;
};
