#include "port_combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Marks the entries added for present devices; the design's entries have no mark.
constexpr int kPresentRole = Qt::UserRole + 1;

} // namespace

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {}

void PortComboBox::setEnumerator(PortEnumerator enumerator) {
    enumerate_ = std::move(enumerator);
}

void PortComboBox::showPopup() {
    RefreshPresent();
    QComboBox::showPopup();
}

void PortComboBox::RefreshPresent() {
    QStringList design;
    for (int i = 0; i < count(); ++i) {
        if (!IsPresentEntry(i)) {
            design << itemText(i);
        }
    }
    const std::vector<PortChoice> choices = PortChoices(enumerate_(), design);
    if (choices != PresentEntries()) {
        ReplacePresentEntries(choices);
    }
}

bool PortComboBox::IsPresentEntry(int index) const {
    return itemData(index, kPresentRole).toBool();
}

std::vector<PortChoice> PortComboBox::PresentEntries() const {
    std::vector<PortChoice> entries;
    for (int i = 0; i < count(); ++i) {
        if (IsPresentEntry(i)) {
            entries.push_back({itemText(i), itemData(i, Qt::ToolTipRole).toString()});
        }
    }
    return entries;
}

// The operator's text (and the cursor in it) stays as it is, and no change of text is
// signalled: CommName is not touched by a refresh.
void PortComboBox::ReplacePresentEntries(const std::vector<PortChoice>& choices) {
    const QString text = currentText();
    const int cursor = lineEdit() != nullptr ? lineEdit()->cursorPosition() : 0;
    const QSignalBlocker blocker(this);
    for (int i = count() - 1; i >= 0; --i) {
        if (IsPresentEntry(i)) {
            removeItem(i);
        }
    }
    for (const PortChoice& choice : choices) {
        addItem(choice.name);
        setItemData(count() - 1, choice.toolTip, Qt::ToolTipRole);
        setItemData(count() - 1, true, kPresentRole);
    }
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (lineEdit() != nullptr) {
        setEditText(text);
        lineEdit()->setCursorPosition(cursor);
    }
}
