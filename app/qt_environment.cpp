#include "app/qt_environment.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kilovue {
namespace {

bool platformStarting = false;
QtMessageHandler qtHandler = nullptr;

// What Qt says while the platform starts, held back until it has started:
// when it cannot, its English account ("Could not find the Qt platform
// plugin", the list of plugins) gives way to the French sentence.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

// Qt's own words when the connection to the display server breaks, as
// written by its xcb platform (a warning, then exit(1)) and its Wayland
// platform. Checked against Qt 6.4.2 (Debian 12).
bool IsDisplayLost(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke"));
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && platformStarting) {
        std::fprintf(stderr, "%s\n", PlatformFailedMessage().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (platformStarting) {
        Held().push_back({type, QByteArray(context.category), message});
        return;
    }
    if (IsDisplayLost(message)) {
        std::fprintf(stderr, "%s\n", DisplayLostMessage().c_str());
        std::fflush(stderr);
        if (type == QtFatalMsg) std::_Exit(1);
        return;
    }
    if (qtHandler) qtHandler(type, context, message);
}

}  // namespace

bool UsableScaleFactor(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond a double's range is no scale either way.
    if (error == std::errc::result_out_of_range) return false;
    // A text that is not wholly a number is one Qt ignores as well.
    if (error != std::errc{} || end != text.data() + text.size()) return true;
    return std::isfinite(value) && value > 0;
}

std::string UnusableScaleFactorMessage(std::string_view text) {
    std::string message = "Kilovue : QT_SCALE_FACTOR=";
    message += text;
    message += " n'est pas un facteur d'échelle utilisable ; il est ignoré.";
    return message;
}

bool ScaleFactorToBeDropped() {
    const char* value = std::getenv("QT_SCALE_FACTOR");
    return value && !UsableScaleFactor(value);
}

void DropUnusableScaleFactor() {
    if (!ScaleFactorToBeDropped()) return;
    const char* value = std::getenv("QT_SCALE_FACTOR");
    std::fprintf(stderr, "%s\n", UnusableScaleFactorMessage(value).c_str());
    ::unsetenv("QT_SCALE_FACTOR");
}

std::string PlatformFailedMessage() {
    return "Kilovue : impossible de démarrer l'affichage graphique (plateforme QT_QPA_PLATFORM "
           "introuvable ou inutilisable). Lancez le programme depuis une session de bureau.";
}

std::string DisplayLostMessage() {
    return "Kilovue : la connexion à l'affichage graphique a été perdue ; le programme "
           "s'arrête.";
}

void InstallQtMessageHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    qtHandler = qInstallMessageHandler(Handle);
}

PlatformStart::PlatformStart() { platformStarting = true; }

PlatformStart::~PlatformStart() {
    platformStarting = false;
    std::vector<HeldMessage> held;
    held.swap(Held());
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        Handle(m.type, context, m.text);
    }
}

}  // namespace kilovue
