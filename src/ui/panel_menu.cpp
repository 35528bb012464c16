/*
 * A context menu owned by the host widget. A right-click request pops it up at the click point,
 * mapped to screen coordinates.
 */
#include "panel_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

PanelMenu::PanelMenu(QWidget* host) : QObject(host), host_(host), menu_(new QMenu(host)) {
    menu_->setObjectName("panelMenu");
    host_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(host_, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint& pos) { menu_->popup(host_->mapToGlobal(pos)); });
}

QAction* PanelMenu::AddEntry(const QString& text, const QKeySequence& shortcut,
                             const std::function<void()>& run) {
    auto* action = new QAction(text, host_);
    action->setShortcut(shortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, host_, run);
    // The action is also added to the host, so its shortcut works while the menu is closed. run
    // executes in the host's context and is disconnected when the host is destroyed.
    host_->addAction(action);
    menu_->addAction(action);
    return action;
}
