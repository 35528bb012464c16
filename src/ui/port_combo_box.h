// The port box: its design entries first, then the serial devices present, looked for
// afresh each time the list drops down, so an adapter plugged in after start appears.
#pragma once

#include <QComboBox>
#include <vector>

#include "port_list.h"

class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortComboBox(QWidget* parent = nullptr);

    // Where the present devices come from; the system's by default.
    void setEnumerator(PortEnumerator enumerator);
    void showPopup() override;

private:
    void RefreshPresent();
    bool IsPresentEntry(int index) const;
    std::vector<PortChoice> PresentEntries() const;
    void ReplacePresentEntries(const std::vector<PortChoice>& choices);

    PortEnumerator enumerate_ = SystemPorts;
};
