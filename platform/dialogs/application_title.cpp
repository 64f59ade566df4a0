/*
 * Keeps the application title in one function-local static, empty until SetApplicationTitle stores
 * one.
 */
#include "platform/dialogs/application_title.h"

namespace kilovue {
namespace {
QString& Title() {
    static QString title;
    return title;
}
}  // namespace

QString ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& title) { Title() = title; }

}  // namespace kilovue
