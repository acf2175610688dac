/*
 * Builds the three test windows and fills the main one with the controls the automation tests
 * drive. Each window gets the class and order properties, a title, a geometry and a solid
 * background colour. The controls are created with the main window as parent, so it owns and
 * deletes them. Clicks on the OK button and Return in the edit are counted into the struct's own
 * fields through lambdas that capture this. All three windows are shown at the end, in order.
 */
#include "TestWindows.h"

#include <QVariant>

namespace orvtest {

namespace {

// Auto-filling the background with a palette colour gives each window a distinct opaque fill of
// its own.
void MakeWindow(QWidget* window, const char* className, qint64 order, const QString& title,
                const QRect& geometry, const QColor& colour) {
    window->setProperty("orvWindowClass", QString::fromLatin1(className));
    window->setProperty("orvWindowOrder", order);
    window->setWindowTitle(title);
    window->setGeometry(geometry);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
}

}  // namespace

TestWindows::TestWindows() {
    MakeWindow(&main, "Launcher", 1, QStringLiteral("Launcher"), QRect(10, 20, 300, 200),
               QColor(200, 40, 40));
    MakeWindow(&firstBox, "MsgBox", 2, QStringLiteral("First"), QRect(40, 60, 200, 100),
               QColor(40, 200, 40));
    MakeWindow(&secondBox, "MsgBox", 3, QStringLiteral("Second"), QRect(60, 80, 200, 100),
               QColor(40, 40, 200));

    ok = new QPushButton(QStringLiteral("OK"), &main);
    ok->setObjectName("btn_ok");
    ok->setGeometry(10, 10, 80, 30);
    ok->setToolTip(QStringLiteral("Confirm"));
    // The orv properties carry toolkit data that differs from the visible text "OK" and the
    // tooltip, so a test can tell which source an answer used.
    ok->setProperty("orvText", QStringLiteral("Start game"));
    ok->setProperty("orvTextId", QStringLiteral("STRING_START"));
    ok->setProperty("orvClass", QStringLiteral("btn_continue"));
    ok->setProperty("orvSelected", true);
    ok->setProperty("orvImage", QStringLiteral("main/btn_start.png"));
    QObject::connect(ok, &QPushButton::clicked, [this] { ++clicks; });

    edit = new QLineEdit(&main);
    edit->setObjectName("edit_name");
    edit->setGeometry(10, 50, 150, 24);
    QObject::connect(edit, &QLineEdit::returnPressed, [this] { ++returns; });

    list = new FakeList(&main);
    list->setObjectName("list_news");
    list->setGeometry(10, 80, 150, 100);
    // A fixed value of 2 on the list, for a read to report.
    list->setProperty("orvValue", 2);

    hidden = new QLabel(QStringLiteral("hidden"), &main);
    hidden->setObjectName("label_hidden");
    hidden->hide();

    disabled = new QPushButton(QStringLiteral("No"), &main);
    disabled->setObjectName("btn_disabled");
    disabled->setGeometry(100, 10, 80, 30);
    disabled->setEnabled(false);

    // The message boxes are shown after the main window, the second one last.
    main.show();
    firstBox.show();
    secondBox.show();
}

}  // namespace orvtest
