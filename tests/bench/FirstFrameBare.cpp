// A bare Qt Widgets window of the app's size, to its first frame: prints "main_ns" and
// "first_frame_ns" as bench_first_frame_app does. Links Qt Widgets only.
//
// With "--screen" it draws the home tab's first screen without pictures, as a plain Qt program
// would: a title bar, a search field, ten rows of Chinese text and four tabs (the reference for
// the app's resident memory).
#include "tests/bench/FirstPaintWatch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    mainNs = monotonicNs();
    QApplication app(argc, argv);
    app.installEventFilter(new FirstPaintWatch);
    // The phone screen as the app shows it at the default scale, white as the app's window.
    QWidget window;
    window.setFixedSize(320, 568);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    if (app.arguments().contains(QStringLiteral("--screen"))) {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 20, 0, 0);
        column->setSpacing(0);
        auto *title = new QLabel(QStringLiteral("泉城生活"));
        title->setAlignment(Qt::AlignCenter);
        title->setFixedHeight(44);
        column->addWidget(title);
        auto *search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral("搜索商家、会员卡"));
        column->addWidget(search);
        auto *rows = new QListWidget;
        for (int i = 0; i < 10; ++i)
            rows->addItem(QStringLiteral("泉城路商户 %1 号店 · 会员卡八折优惠").arg(i + 1));
        column->addWidget(rows, 1);
        auto *tabs = new QHBoxLayout;
        for (const char *name : {"首页", "附近", "卡包", "发现"})
            tabs->addWidget(new QPushButton(QString::fromUtf8(name)));
        column->addLayout(tabs);
    }
    window.show();
    return app.exec();
}
