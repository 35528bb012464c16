#pragma once

#include <QLineEdit>

// An editable numeric field showing Value with Precision decimals, followed directly
// by UnitsText. The operator may type; Return with a number (units optional) takes it
// as the new Value, anything else brings the formatted value back. setValue always
// restores the formatted text, so a refresh replaces half-typed text even when the
// value has not changed. OnMouseDown and OnMouseUp report every mouse button. Stale: the
// value is the last known one; its digits are greyed and a dashed grey frame replaces the
// field's frame.
class TiAnalogOutput : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int Precision READ precision WRITE setPrecision)
    Q_PROPERTY(QString UnitsText READ unitsText WRITE setUnitsText)
    Q_PROPERTY(bool Stale READ stale WRITE setStale)

public:
    explicit TiAnalogOutput(QWidget* parent = nullptr);

    double value() const { return m_value; }
    int precision() const { return m_precision; }
    QString unitsText() const { return m_unitsText; }
    bool stale() const { return m_stale; }
    QString formattedValue() const;

    void setValue(double value);
    void setPrecision(int precision);
    void setUnitsText(const QString& units);
    void setStale(bool stale);

signals:
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showValue();
    void takeTypedText();
    void drawStale();

    double m_value = 0.0;
    int m_precision = 2;
    QString m_unitsText;
    bool m_stale = false;
};
