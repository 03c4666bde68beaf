#include "ResultPopup.h"

#include "QtGeometry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr const char* TranslatingText = "Translating...";
constexpr const char16_t* StarText = u"\u2606";
constexpr const char16_t* SavedStarText = u"\u2605";

QToolButton* MakeButton(QWidget* Parent, const QString& Caption, const QString& Tip)
{
    auto* button = new QToolButton(Parent);
    button->setText(Caption);
    button->setToolTip(Tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A loudspeaker that keeps its caption for screen readers and for its tooltip: two more captions
// would not fit beside the others.
QToolButton* MakeSpeakButton(QWidget* Parent, const QString& Caption)
{
    QToolButton* button = MakeButton(Parent, Caption, Caption + QStringLiteral(" (again to stop)"));
    button->setIcon(Parent->style()->standardIcon(QStyle::SP_MediaVolume));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAccessibleName(Caption);
    return button;
}

} // namespace

TResultPopup::TResultPopup(QWidget* Parent)
    // A pop-up window: Qt closes it at a click outside it and when it loses the focus.
    : QFrame(Parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ResultPopup"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_DeleteOnClose, false);

    lblSource = new QLabel(this);
    lblSource->setTextFormat(Qt::PlainText);
    QFont sourceFont = lblSource->font();
    sourceFont.setItalic(true);
    lblSource->setFont(sourceFont);

    memTranslation = new QPlainTextEdit(this);
    memTranslation->setReadOnly(true);
    memTranslation->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memTranslation->setFrameStyle(QFrame::NoFrame);
    memTranslation->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memTranslation->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memTranslation->setFocusPolicy(Qt::NoFocus);

    lblFooter = new QLabel(this);
    lblFooter->setTextFormat(Qt::PlainText);
    QPalette footerPalette = lblFooter->palette();
    footerPalette.setColor(QPalette::WindowText, footerPalette.color(QPalette::Disabled, QPalette::WindowText));
    lblFooter->setPalette(footerPalette);

    btnSpeakSource = MakeSpeakButton(this, QStringLiteral("Speak Text"));
    btnSpeakTranslation = MakeSpeakButton(this, QStringLiteral("Speak Translation"));
    btnSave = MakeButton(this, QString::fromUtf16(StarText), QStringLiteral("Save to Phrasebook (Ctrl+S)"));
    btnSave->setAccessibleName(QStringLiteral("Save to Phrasebook"));
    btnCopy = MakeButton(this, QStringLiteral("Copy"), QStringLiteral("Copy the translation (Ctrl+C)"));
    btnReverse = MakeButton(this, QStringLiteral("Reverse"), QStringLiteral("Translate the text the other way"));
    btnOpen = MakeButton(this, QStringLiteral("Open in window"), QStringLiteral("Show it in the main window (Enter)"));
    btnClose = MakeButton(this, QStringLiteral("Close"), QStringLiteral("Close (Esc)"));
    connect(btnCopy, &QToolButton::clicked, this, [this] { Run([this] { CopyTranslation(); }); });
    // The owner's commands, read when clicked: the owner may set them after the pop-up is made.
    for (const auto& [button, command] : {std::pair{btnReverse, &OnReverse}, std::pair{btnSpeakSource, &OnSpeakSource},
                                          std::pair{btnSpeakTranslation, &OnSpeakTranslation}, std::pair{btnSave, &OnSave}})
        connect(button, &QToolButton::clicked, this, [this, command = command] {
            Run([command] {
                if (*command)
                    (*command)();
            });
        });
    connect(btnOpen, &QToolButton::clicked, this, [this] {
        Run([this] {
            hide();
            if (OnOpenInWindow)
                OnOpenInWindow();
        });
    });
    connect(btnClose, &QToolButton::clicked, this, [this] { hide(); });

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(FooterSpacing);
    footer->addWidget(lblFooter, 1);
    for (QToolButton* button : FooterButtons())
        footer->addWidget(button);

    auto* source = new QHBoxLayout;
    source->setContentsMargins(0, 0, 0, 0);
    source->addWidget(lblSource, 1);
    source->addWidget(btnSpeakSource);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addLayout(source);
    layout->addWidget(memTranslation, 1);
    layout->addLayout(footer);

    PointerPosition = [] {
        // A native Wayland program learns the pointer only over its own windows: the position
        // is unknown there, and the pop-up goes to the top centre.
        if (OnWayland())
            return std::optional<TPopupPoint>();
        return std::optional<TPopupPoint>(TPopupPoint{QCursor::pos().x(), QCursor::pos().y()});
    };
}

std::vector<QToolButton*> TResultPopup::FooterButtons() const
{
    return {btnSpeakTranslation, btnSave, btnCopy, btnReverse, btnOpen, btnClose};
}

void TResultPopup::ShowTranslating(const QString& Source, const QString& Footer)
{
    ShowAtPointer(Source, Footer, QString::fromUtf8(TranslatingText));
}

void TResultPopup::ShowAtPointer(const QString& Source, const QString& Footer, const QString& Message)
{
    FSource = Source;
    // The first line only, cut to the pop-up's width.
    const QString firstLine = Source.section(QLatin1Char('\n'), 0, 0).trimmed();
    lblSource->setText(lblSource->fontMetrics().elidedText(firstLine, Qt::ElideRight, MaxWidth - 16));
    lblSource->setVisible(!firstLine.isEmpty());
    btnSpeakSource->setVisible(!firstLine.isEmpty());
    SetFooter(Footer);
    SetBody(Message, false);
    PlaceAtPointer();
    show();
    raise();
    activateWindow();
}

void TResultPopup::ShowTranslation(const QString& Text)
{
    // A note shown meanwhile gives way to the footer.
    SetFooter(FFooter);
    SetBody(Text, true);
}

void TResultPopup::ShowMessage(const QString& Message)
{
    SetFooter(FFooter);
    SetBody(Message, false);
}

void TResultPopup::ShowNote(const QString& Note)
{
    const QString footer = FFooter;
    SetFooter(Note);
    FFooter = footer;
}

void TResultPopup::ShowSaved()
{
    btnSave->setText(QString::fromUtf16(SavedStarText));
    btnSave->setToolTip(QStringLiteral("Saved to the phrasebook"));
    btnSave->setEnabled(false);
}

bool TResultPopup::Saved() const
{
    return btnSave->text() == QString::fromUtf16(SavedStarText);
}

void TResultPopup::SetFooter(const QString& Footer)
{
    FFooter = Footer;
    // Cut to the room the buttons leave, so that a long pair name does not widen the pop-up past
    // its limit; the whole of it is the tooltip.
    const QMargins margins = layout()->contentsMargins();
    int room = MaxWidth - margins.left() - margins.right() - 2 * frameWidth();
    for (const QToolButton* button : FooterButtons())
        room -= button->sizeHint().width() + FooterSpacing;
    lblFooter->setText(lblFooter->fontMetrics().elidedText(Footer, Qt::ElideRight, std::max(0, room)));
    lblFooter->setToolTip(Footer);
}

void TResultPopup::SetBody(const QString& Text, bool IsTranslation)
{
    FTranslation = IsTranslation ? Text : QString();
    memTranslation->setPlainText(Text);
    btnCopy->setEnabled(IsTranslation);
    btnOpen->setEnabled(IsTranslation);
    btnSpeakTranslation->setEnabled(IsTranslation);
    // A new content is not saved yet; a message cannot be.
    btnSave->setText(QString::fromUtf16(StarText));
    btnSave->setToolTip(QStringLiteral("Save to Phrasebook (Ctrl+S)"));
    btnSave->setEnabled(IsTranslation);
    if (!isVisible())
        return;
    // Grown to the new text, but kept where it is: it only moves for a new gesture.
    const QPoint corner = pos();
    PlaceAtPointer();
    move(corner);
    // A longer text must not push it off the screen.
    if (const QScreen* screen = QGuiApplication::screenAt(corner)) {
        const QRect area = screen->availableGeometry();
        move(std::max(area.left(), std::min(corner.x(), area.right() + 1 - width())),
             std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - height())));
    }
}

void TResultPopup::PlaceAtPointer()
{
    // Width up to MaxWidth, height up to half the screen: the text scrolls beyond that.
    const std::optional<TPopupPoint> pointer = PointerPosition ? PointerPosition() : std::nullopt;
    QScreen* screen = pointer ? QGuiApplication::screenAt(QPoint(pointer->X, pointer->Y)) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int maxHeight = screen ? screen->availableGeometry().height() / 2 : 400;
    const QFontMetrics metrics = memTranslation->fontMetrics();
    const QRect textRect = metrics.boundingRect(QRect(0, 0, MaxWidth - 24, 100000), Qt::TextWordWrap,
                                                memTranslation->toPlainText());
    const int chromeHeight = sizeHint().height() - memTranslation->sizeHint().height();
    const int width = std::max(280, std::min(MaxWidth, textRect.width() + 32));
    const int height = std::min(maxHeight, std::max(60, chromeHeight + textRect.height() + 16));
    resize(width, height);

    std::vector<TPopupScreen> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back({ToSnapRect(s->geometry()), ToSnapRect(s->availableGeometry())});
    const TPopupPoint corner = PlacePopup(pointer, width, height, screens);
    move(corner.X, corner.Y);
}

void TResultPopup::CopyTranslation()
{
    const QString selected = memTranslation->textCursor().selectedText();
    // A selection's line breaks come as paragraph separators.
    const QString text = selected.isEmpty() ? FTranslation : QString(selected).replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TResultPopup::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        bool stopped = false;
        Run([&] { stopped = StopSpeaking && StopSpeaking(); });
        if (!stopped)
            hide();
        return;
    }
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        if (btnOpen->isEnabled())
            btnOpen->click();
        return;
    }
    if (Event->matches(QKeySequence::Save)) {
        if (btnSave->isEnabled())
            btnSave->click();
        return;
    }
    if (Event->matches(QKeySequence::Copy)) {
        Run([this] { CopyTranslation(); });
        return;
    }
    const QKeySequence pressed(Event->keyCombination());
    for (QAction* command : GlobalCommands)
        if (!command->shortcut().isEmpty() && command->shortcut() == pressed) {
            if (!Event->isAutoRepeat())
                command->trigger();
            return;
        }
    QFrame::keyPressEvent(Event);
}

bool TResultPopup::event(QEvent* Event)
{
    // A pop-up that is no longer the active window has lost the focus to another: it goes.
    if (Event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QFrame::event(Event);
}
