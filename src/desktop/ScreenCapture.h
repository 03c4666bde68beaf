#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QScreen;

// Reads the picture file that the screenshot portal handed over, and deletes it: the file is
// ours to dispose of, and nothing else would. Null when it holds no picture.
QPixmap TakePortalPicture(const QString& FileName);

// A still picture of the screen under the pointer, in device pixels. On X11 the screen is read
// at once; on Wayland, where programs may not read the screen, the desktop portal's Screenshot
// call is asked for it, and a desktop without that portal refuses.
class TScreenCapture : public QObject
{
    Q_OBJECT

public:
    using TPictureEvent = std::function<void(const QPixmap& Picture, QScreen* Screen)>;
    using TRefusedEvent = std::function<void()>;

    explicit TScreenCapture(QObject* Parent = nullptr);

    // Calls OnPicture with the picture (its device pixel ratio that of the screen), or OnRefused
    // when the desktop gives none. Either may come before this returns. A capture asked for while
    // the portal answers another one replaces it.
    void Capture(TPictureEvent OnPicture, TRefusedEvent OnRefused);

private slots:
    void PortalResponse(uint Response, const QVariantMap& Results);

private:
    void AskPortal();
    void EndPortalRequest();

    TPictureEvent FOnPicture;
    TRefusedEvent FOnRefused;
    QPointer<QScreen> FScreen;
    QString FRequestPath;
};
