#include "app/about/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <algorithm>

#include "app/resources/app_icons.h"
#include "views/graph/dialog_units.h"

namespace {

// Classic icon size of an about box, whatever the box's units come to.
constexpr int kIconPixels = 32;

// A text longer than its box in the font the dialog really gets (a fallback
// where IPAPGothic is missing) runs on to the right instead of being cut; the
// boxes leave room before the button.
void AddTextLine(QWidget* dialog, const QString& text, const QRect& box) {
    auto* label = new QLabel(text, dialog);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QSize wanted = label->sizeHint();
    label->setGeometry(QRect(box.topLeft(), QSize(std::max(box.width(), wanted.width()),
                                                  std::max(box.height(), wanted.height()))));
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("バージョン情報 Tessilo"));
    setFont(DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.Size(235, 55));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setPixmap(TessiloAppIcon().pixmap(kIconPixels, kIconPixels));
    icon->setGeometry(QRect(units.Rect(11, 17, 20, 20).topLeft(), QSize(kIconPixels, kIconPixels)));

    AddTextLine(this, QStringLiteral("Tessilo Version 1.0"), units.Rect(40, 10, 119, 8));
    AddTextLine(this, QStringLiteral("© 2026 The Tessilo developers"), units.Rect(40, 25, 119, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.Rect(178, 7, 50, 16));
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
