#include "app/resources/app_icons.h"

#include <QString>
#include <array>

// Outside any namespace: Q_INIT_RESOURCE declares the generated function.
static void RegisterIconResources() {
    // The resources live in a static library, whose registration object the
    // linker would drop because nothing refers to it.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr std::array kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

QIcon IconFromTheme(const QString& context, const QString& name) {
    RegisterIconResources();
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/%2/%3.png").arg(size).arg(context, name),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon TessiloAppIcon() {
    return IconFromTheme(QStringLiteral("apps"), QStringLiteral("org.tessilo.Tessilo"));
}

QIcon TessiloDocumentIcon() {
    return IconFromTheme(QStringLiteral("mimetypes"),
                         QStringLiteral("org.tessilo.Tessilo-document"));
}
