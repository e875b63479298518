#pragma once
// The picture at the top of the welcome page; it scales with the page.

#include <QWidget>

namespace lumeno::ui {

class WelcomePicture : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomePicture(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QSize sizeHint() const override { return {640, 230}; }
    QSize minimumSizeHint() const override { return {360, 170}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace lumeno::ui
