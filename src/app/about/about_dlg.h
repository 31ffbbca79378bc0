// The "バージョン情報 Tessilo" box: the application icon, the program's name
// and version, a copyright line and a default "OK" button. It reads and
// changes nothing; "OK", Escape and the close button close it.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT

   public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
