// The application's own icons, compiled into the program so that the window
// and the about box show them whether or not they are installed.
//
// Each icon holds one image for every size of the hicolor theme (16, 22, 24,
// 32, 48, 64, 128 and 256 pixels); Qt picks or scales the nearest. A
// QGuiApplication must exist before either function is called.
#pragma once

#include <QIcon>

// The program's icon: title bar, task switcher, about box.
QIcon TessiloAppIcon();

// The icon of a picture file that Tessilo opens.
QIcon TessiloDocumentIcon();
