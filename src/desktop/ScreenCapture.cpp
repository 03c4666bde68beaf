/*
 * Takes a still picture of the screen under the pointer and hands it to the caller's callbacks.
 * Capture stores both callbacks and the screen. On X11 it grabs that screen at once. On Wayland it
 * calls the desktop portal's Screenshot method over the session D-Bus and waits for the Response
 * signal on a request object. PortalResponse loads and deletes the file the portal names, cuts the
 * stored screen's part out of the whole-desktop picture and reports it. FRequestPath holds the
 * pending portal request, and EndPortalRequest disconnects from it, so a new Capture or an answer
 * ends the earlier request and only one Response is listened for at a time.
 */
#include "ScreenCapture.h"

#include "PortalBus.h"
#include "QtGeometry.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QScreen* ScreenUnderPointer()
{
    // Falls back to the primary screen when no screen contains the pointer's position.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The part of a picture of the whole desktop that shows Screen, at the picture's own scale.
QPixmap ScreenPart(const QPixmap& Desktop, QScreen* Screen)
{
    const QRect desktop = Screen->virtualGeometry();
    // An empty virtual geometry would make the scale a division by zero, so the picture is then
    // returned whole.
    if (desktop.isEmpty() || Desktop.isNull())
        return Desktop;
    const qreal scale = static_cast<qreal>(Desktop.width()) / desktop.width();
    // The virtual desktop's top-left may be negative, so the screen's rectangle is made relative
    // to the picture's origin. Example: two 1920x1080 screens side by side and a 7680-pixel-wide
    // picture give a scale of 2, and the right screen at (1920,0) becomes the rectangle
    // (3840,0,3840,2160), drawn at a device pixel ratio of 2.
    const QRect own = Screen->geometry().translated(-desktop.topLeft());
    QPixmap part = Desktop.copy(QRectF(own.topLeft() * scale, own.size() * scale).toAlignedRect());
    part.setDevicePixelRatio(scale);
    return part;
}

} // namespace

QPixmap TakePortalPicture(const QString& FileName)
{
    QPixmap picture(FileName);
    // QPixmap loads the file in its constructor, so the file can go at once.
    QFile::remove(FileName);
    return picture;
}

TScreenCapture::TScreenCapture(QObject* Parent) : QObject(Parent) {}

void TScreenCapture::Capture(TPictureEvent OnPicture, TRefusedEvent OnRefused)
{
    FOnPicture = std::move(OnPicture);
    FOnRefused = std::move(OnRefused);
    // Kept in a QPointer: a screen removed before the portal answers becomes null, and
    // PortalResponse then refuses.
    FScreen = ScreenUnderPointer();
    if (OnWayland()) {
        AskPortal();
        return;
    }
    QPixmap picture = FScreen ? FScreen->grabWindow(0) : QPixmap();
    if (picture.isNull()) {
        if (FOnRefused)
            FOnRefused();
        return;
    }
    // The grab is in device pixels; say so, so it is drawn over the screen's points.
    if (FScreen->geometry().width() > 0)
        picture.setDevicePixelRatio(static_cast<qreal>(picture.width()) / FScreen->geometry().width());
    if (FOnPicture)
        FOnPicture(picture, FScreen);
}

void TScreenCapture::AskPortal()
{
    // The callbacks were already replaced in Capture; this stops an earlier request's answer from
    // reaching them.
    EndPortalRequest();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!PortalReachable(bus, PortalService)) {
        if (FOnRefused)
            FOnRefused();
        return;
    }
    // The portal answers on a request object whose path follows from our bus name and a token
    // of ours; listen there before asking, so that no answer comes unheard.
    const QString token = QStringLiteral("parlino%1").arg(QRandomGenerator::global()->generate());
    // The request path uses the unique bus name without its colon and with dots as underscores, so
    // ":1.42" gives "1_42". The random token keeps each request's path apart.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    FRequestPath = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(PortalService, FRequestPath, RequestInterface, QStringLiteral("Response"), this,
                SLOT(PortalResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    // The empty string names no parent window, and interactive false asks for the picture without
    // a dialog.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                     {QStringLiteral("interactive"), false}};
    // The watcher only catches a failed call; a successful reply's handle is ignored, because the
    // picture arrives through the Response signal.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        // deleteLater, because the watcher is inside its own signal here.
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            EndPortalRequest();
            if (FOnRefused)
                FOnRefused();
        }
    });
}

void TScreenCapture::PortalResponse(uint Response, const QVariantMap& Results)
{
    // Disconnecting first means a second Response goes unheard, and the callbacks below may start
    // a new Capture.
    EndPortalRequest();
    const QUrl uri(Results.value(QStringLiteral("uri")).toString());
    QPixmap desktop;
    // 0 is success; the others are a cancel by the user or a refusal.
    if (Response == 0 && uri.isLocalFile())
        desktop = TakePortalPicture(uri.toLocalFile());
    if (desktop.isNull() || !FScreen) {
        if (FOnRefused)
            FOnRefused();
        return;
    }
    if (FOnPicture)
        FOnPicture(ScreenPart(desktop, FScreen), FScreen);
}

void TScreenCapture::EndPortalRequest()
{
    if (FRequestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(PortalService, FRequestPath, RequestInterface, QStringLiteral("Response"),
                                             this, SLOT(PortalResponse(uint, QVariantMap)));
    FRequestPath.clear();
}
