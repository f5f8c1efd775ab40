#include "cgraphicsview.h"
#include "cgraphicsview_p.h"

#include "cdrawingcommand.h"
#include "cgraphicsscene.h"
#include "cgraphicspixmapitem.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "drawingfunctions.h"
#include "drawingtoolfactory.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QScrollBar>

#include <limits>
#include <sys/mman.h>

namespace {
const char *const SettingsGroup = "CGraphicsView";
const char *const LineModeKey = "lineMode";
const char *const CurrentToolKey = "currentTool";
const qreal ZoomStep = 1.15;
// Magnified at most this much, and never past a picture of this many
// pixels on its longer side: positions, scroll ranges and what is painted
// stay within what the painter, the scroll bars and memory hold.
const qreal MaxZoom = 32;
const qreal MaxZoomedSide = 65536;

// The stored int of a key when it is one in [lowest, highest]; otherwise a
// warning naming the value, and the default.
int storedInt(const CSettingsV2 &settings, const char *key, int lowest, int highest, int fallback, bool *refused)
{
    const QVariant stored = settings.value(QLatin1String(key));
    bool ok = false;
    const int value = stored.toInt(&ok);
    *refused = !stored.isNull() && (!ok || value < lowest || value > highest);
    if (*refused) {
        qWarning().nospace().noquote() << "CGraphicsView::readSettings : ignoring stored value " << SettingsGroup << "/" << key
                             << "=" << stored.toString() << ", using " << fallback;
        return fallback;
    }
    return stored.isNull() ? fallback : value;
}

// A picture the canvas can show. For a size it cannot allocate the toolkit
// gives a pixmap that reports the size but has no pixels; a rendered copy
// of the canvas must fit in one picture as well.
bool isUsable(const QPixmap &pixmap, const char *caller)
{
    const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * 4;
    if (!pixmap.isNull() && pixmap.width() > 0 && pixmap.height() > 0 && bytes < std::numeric_limits<int>::max()
        && !pixmap.toImage().isNull())
        return true;
    qWarning() << caller << ": picture refused (null, empty or too large to hold, size" << pixmap.size()
               << "); the canvas keeps its picture";
    return false;
}
} // namespace

CGraphicsViewPrivate::CGraphicsViewPrivate(CGraphicsView *q)
    : q_ptr(q)
{
}

void CGraphicsViewPrivate::init()
{
    Q_Q(CGraphicsView);
    scene = new CGraphicsScene(q);
    q->setCurrentColor(mCurrentColor);
    createActions();
    QObject::connect(&mUndoStack, &QUndoStack::canUndoChanged, q, &CGraphicsView::canUndoChanged);
}

void CGraphicsViewPrivate::createActions()
{
    Q_Q(CGraphicsView);
    struct Row
    {
        Zirko::DrawingToolType type;
        QString text;
        QString shortcut;
        const char *icon;
        QString toolTip;
    };
    const QList<Row> rows = {
        {Zirko::Pen, QObject::tr("Pen"), QObject::tr("P"), "pencil.png", QObject::tr("Pen tool (P)")},
        {Zirko::Line, QObject::tr("Simple line"), QObject::tr("L"), "line.png", QObject::tr("Simple line tool (L)")},
        {Zirko::LineWidthStartingArrow, QObject::tr("Line with starting arrow"), QObject::tr("<"), "arrow.png",
         QObject::tr("Line tool with arrow at the start (<)")},
        {Zirko::LineWidthEndingArrow, QObject::tr("Line with ending arrow"), QObject::tr(">"), "arrow1.png",
         QObject::tr("Line tool with arrow at the end (>)")},
        {Zirko::LineWidthDoubleArrows, QObject::tr("Line with double arrow"), QString(), nullptr, QString()},
        {Zirko::Rectangular, QObject::tr("Simple rectangle"), QObject::tr("R"), "rectangle.png",
         QObject::tr("Simple rectangle tool (R)")},
        {Zirko::SolidRectangular, QObject::tr("Solid rectangle"), QObject::tr("Alt+Shift+P"), "rectangle_filled.png",
         QObject::tr("Solid rectangle tool (Alt+Shift+P)")},
        {Zirko::Ellipse, QObject::tr("Simple ellipse"), QObject::tr("E"), "ellipse.png",
         QObject::tr("Simple ellipse tool (E)")},
        {Zirko::SolidEllipse, QObject::tr("Solid ellipse"), QObject::tr("Alt+Shift+E"), "ellipse_filled.png",
         QObject::tr("Solid ellipse tool (Alt+Shift+E)")},
        {Zirko::Text, QObject::tr("Text"), QObject::tr("T"), "text.png", QObject::tr("Text tool (T)")},
        {Zirko::Crop, QObject::tr("Crop"), QObject::tr("O"), "crop.png", QObject::tr("Crop tool (O)")},
        {Zirko::Callout, QObject::tr("Callout"), QObject::tr("Q"), "comment.png", QObject::tr("Callout tool (Q)")},
        {Zirko::Pixelize, QObject::tr("Pixelize"), QObject::tr("X"), "pixelize.png", QObject::tr("Pixelize tool (X)")},
    };
    // The window places the actions; without a window they stay with the view.
    QObject *owner = q->parentWidget() ? static_cast<QObject *>(q->parentWidget()) : q;
    for (const Row &row : rows) {
        auto *action = new QAction(row.text, owner);
        QObject::connect(action, SIGNAL(triggered()), q, SLOT(_q_handleToolSelection()));
        action->setData(int(row.type));
        if (!row.shortcut.isEmpty())
            action->setShortcut(QKeySequence(row.shortcut));
        mToolActions.append(action);
        if (row.icon)
            action->setIcon(QIcon(QStringLiteral(":/screensnap/drawing_tools/icons/") + QLatin1String(row.icon)));
        if (!row.toolTip.isEmpty())
            action->setToolTip(row.toolTip);
    }
    auto *group = new QActionGroup(q);
    group->setExclusive(true);
    for (QAction *action : qAsConst(mToolActions)) {
        action->setCheckable(true);
        group->addAction(action);
    }
}

CAbstractDrawingTool *CGraphicsViewPrivate::createTool(Zirko::DrawingToolType type)
{
    Q_Q(CGraphicsView);
    CAbstractDrawingTool *tool = DrawingToolFactory::instance()->createTool(type, q);
    if (!tool) {
        qWarning() << "CGraphicsViewPrivate: creation of drawing tool failed";
        return nullptr;
    }
    emit q->toolFeaturesChanged(tool->supportedFeatures());
    tool->setScene(scene);
    q->setCursor(tool->cursor());
    q->verticalScrollBar()->setCursor(Qt::ArrowCursor);
    q->horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    QObject::connect(tool, SIGNAL(editingFinished()), q, SLOT(_q_handleEndOfEditing()));
    QObject::connect(tool, SIGNAL(cursorChanged(QCursor)), q, SLOT(_q_handleDrawingToolCursorChanged(QCursor)));
    applySettings(tool);
    return tool;
}

void CGraphicsViewPrivate::applySettings(CAbstractDrawingTool *tool)
{
    QPen pen = tool->pen();
    pen.setColor(mCurrentColor);
    pen.setWidth(mPenWidth);
    tool->setPen(pen);
    const CAbstractDrawingTool::Features supported = tool->supportedFeatures();
    if (supported & CAbstractDrawingTool::Highlighter)
        tool->setFeature(CAbstractDrawingTool::Highlighter, mHighlighterOn);
    if ((supported & CAbstractDrawingTool::Solid) && !(tool->features() & CAbstractDrawingTool::Solid))
        tool->setFeature(CAbstractDrawingTool::Solid, mSolidOn);
}

void CGraphicsViewPrivate::applySettingsToCurrentTool()
{
    CAbstractDrawingTool *tool = scene ? scene->currentTool() : nullptr;
    if (!tool) {
        qDebug() << "CGraphicsViewPrivate: current tool is not set";
        return;
    }
    applySettings(tool);
}

void CGraphicsViewPrivate::deleteTools()
{
    Q_Q(CGraphicsView);
    qDeleteAll(q->findChildren<CAbstractDrawingTool *>(QString(), Qt::FindDirectChildrenOnly));
}

void CGraphicsViewPrivate::startFreshTool()
{
    if (CAbstractDrawingTool *tool = createTool(DrawingToolFactory::instance()->lastToolType()))
        scene->setCurrentTool(tool);
}

void CGraphicsViewPrivate::_q_handleToolSelection()
{
    Q_Q(CGraphicsView);
    auto *action = qobject_cast<QAction *>(q->sender());
    if (!action) {
        qWarning() << "CGraphicsViewPrivate: sender is null!!!";
        return;
    }
    mKeepStoredTool = false;
    const auto type = Zirko::DrawingToolType(action->data().toInt());
    if (CAbstractDrawingTool *tool = createTool(type)) {
        scene->setCurrentTool(tool);
        applySettings(tool);
    } else {
        qWarning() << "CGraphicsViewPrivate: can't create tool (" << type << ")";
    }
}

void CGraphicsViewPrivate::_q_handleEndOfEditing()
{
    Q_Q(CGraphicsView);
    mUndoStack.push(DrawingToolFactory::instance()->createCommand(scene->currentTool()));
    startFreshTool();
    emit q->canResetChanged(true);
}

void CGraphicsViewPrivate::_q_handleDrawingToolCursorChanged(const QCursor &cursor)
{
    Q_Q(CGraphicsView);
    q->setCursor(cursor);
}

CGraphicsView::CGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
    , d_ptr(new CGraphicsViewPrivate(this))
{
    Q_D(CGraphicsView);
    qRegisterMetaType<CAbstractDrawingTool::Features>("CAbstractDrawingTool::Features");
    qRegisterMetaType<Zirko::DrawingToolType>("Zirko::DrawingToolType");
    DrawingFunctions::initResources();
    d->init();
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setScene(d->scene);
    setBackgroundBrush(QBrush(QPixmap(QStringLiteral(":/screensnap/drawing_tools/icons/chess.png"))));
    setCacheMode(QGraphicsView::CacheBackground);
}

CGraphicsView::~CGraphicsView()
{
    Q_D(CGraphicsView);
    QObject::disconnect(&d->mUndoStack, nullptr, this, nullptr);
    // Tools before the scene: an item no scene holds (an undone shape) is
    // deleted by its tool, and the tool must still be able to tell.
    d->deleteTools();
}

QAction *CGraphicsView::createUndoAction(QObject *parent, const QString &prefix) const
{
    Q_D(const CGraphicsView);
    return d->mUndoStack.createUndoAction(parent, prefix);
}

QAction *CGraphicsView::createRedoAction(QObject *parent, const QString &prefix) const
{
    Q_D(const CGraphicsView);
    return d->mUndoStack.createRedoAction(parent, prefix);
}

QList<QAction *> CGraphicsView::toolActions() const
{
    Q_D(const CGraphicsView);
    return d->mToolActions;
}

QColor CGraphicsView::currentColor() const
{
    Q_D(const CGraphicsView);
    return d->mCurrentColor;
}

CGraphicsScene *CGraphicsView::drawingScene() const
{
    Q_D(const CGraphicsView);
    return d->scene;
}

QPixmap CGraphicsView::centralPixmap() const
{
    Q_D(const CGraphicsView);
    return d->scene->centralPixmap();
}

namespace {
struct Mapping
{
    void *address;
    size_t length;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

// An image of fresh memory asked for in huge pages where the system gives
// them: a picture of the screen's size is written whole right away, and
// touching it a 4 KiB page at a time costs a fault per page, which took
// longer than the rendering itself. Smaller pictures, or no mapping, get a
// plain image.
QImage freshImage(const QSize &size, QImage::Format format)
{
    const size_t huge = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size.isValid() ? size_t(bytesPerLine) * size_t(size.height()) : 0;
    // Too large a picture is the toolkit's to refuse.
    if (bytes < huge || bytes > size_t(std::numeric_limits<int>::max()))
        return QImage(size, format);
    const size_t length = (bytes + huge - 1) / huge * huge;
    // Room to start on a huge page's boundary; the ends are given back.
    void *area = mmap(nullptr, length + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return QImage(size, format);
    const auto start = reinterpret_cast<quintptr>(area);
    const quintptr aligned = (start + huge - 1) & ~quintptr(huge - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    if (start + huge > aligned)
        munmap(reinterpret_cast<void *>(aligned + length), start + huge - aligned);
    auto *data = reinterpret_cast<uchar *>(aligned);
    madvise(data, length, MADV_HUGEPAGE);
    return QImage(data, size.width(), size.height(), int(bytesPerLine), format, unmap, new Mapping{data, length});
}
} // namespace

QImage CGraphicsViewPrivate::render(const QRectF &source, bool fresh) const
{
    // An opaque picture under the whole source leaves nothing transparent:
    // then the opaque format, which needs no clearing first and no
    // unpremultiplying when written as PNG.
    const CGraphicsPixmapItem *central = scene->centralPixmapItem();
    const bool opaque = central && !central->pixmap().hasAlphaChannel()
                        && central->sceneBoundingRect().contains(source);
    const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QSize size = source.size().toSize();
    QImage image = fresh ? freshImage(size, format) : QImage(size, format);
    if (image.isNull()) {
        qWarning() << Z_FUNC << ": no picture of size" << source.size();
        return image;
    }
    if (!opaque)
        image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    scene->render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
    return image;
}

QImage CGraphicsView::renderedImage() const
{
    Q_D(const CGraphicsView);
    return d->render(d->scene->sceneRect(), true);
}

QPixmap CGraphicsView::renderedPixmap() const
{
    // The raster pixmap takes the image's pixels over without a copy.
    return QPixmap::fromImage(renderedImage());
}

QPixmap CGraphicsView::renderedPixmap(const QRect &area) const
{
    Q_D(const CGraphicsView);
    // The part becomes the canvas's picture and is kept by the undo stack:
    // ordinary memory, which the allocator hands out again after a crop
    // rather than fresh pages the system must clear first.
    return QPixmap::fromImage(d->render(QRectF(area), false));
}

QStringList CGraphicsView::toolNames()
{
    return {tr("Pen"), tr("Rect"), tr("Ellipse"), tr("Text"), tr("Crop"), tr("Line"), tr("Pixelize"), tr("Callout")};
}

QStringList CGraphicsView::lineModeNames()
{
    return {tr("Simple"), tr("Starting arrow"), tr("Ending arrow"), tr("Double arrow")};
}

Zirko::DrawingToolType CGraphicsView::toolTypeFromName(const QString &name)
{
    static const Zirko::DrawingToolType kinds[] = {Zirko::Pen,  Zirko::Rectangular, Zirko::Ellipse,  Zirko::Text,
                                                   Zirko::Crop, Zirko::Line,        Zirko::Pixelize, Zirko::Callout};
    const int index = toolNames().indexOf(name);
    return index < 0 ? Zirko::UnknownTool : kinds[index];
}

void CGraphicsView::setPixmap(const QPixmap &pixmap)
{
    Q_D(CGraphicsView);
    if (!isUsable(pixmap, "CGraphicsView::setPixmap"))
        return;
    d->scene->setCentralPixmap(pixmap);
    setSceneRect(d->scene->sceneRect());
}

void CGraphicsView::setSurfacePixmap(const QPixmap &pixmap)
{
    Q_D(CGraphicsView);
    if (!isUsable(pixmap, "CGraphicsView::setSurfacePixmap"))
        return;
    d->scene->setSurfacePixmap(pixmap);
}

void CGraphicsView::zoomIn()
{
    const QSizeF scene = sceneRect().size();
    const qreal longer = qMax(scene.width(), scene.height());
    const qreal most = longer > 0 ? qMin(MaxZoom, MaxZoomedSide / longer) : MaxZoom;
    if (transform().m11() * ZoomStep > most) {
        qDebug() << Z_FUNC << ": at [1] zoom stays at" << transform().m11() << "of at most" << most;
        return;
    }
    scale(ZoomStep, ZoomStep);
}

void CGraphicsView::zoomOut()
{
    scale(1 / ZoomStep, 1 / ZoomStep);
}

void CGraphicsView::clear()
{
    Q_D(CGraphicsView);
    // Every item goes, so every tool and command would point at freed ones;
    // a fresh tool takes the current one's place and waits for a picture.
    const bool hadTool = d->scene->currentTool();
    d->deleteTools();
    d->mUndoStack.clear();
    d->scene->clear();
    if (hadTool)
        d->startFreshTool();
    emit canResetChanged(false);
}

void CGraphicsView::reset()
{
    Q_D(CGraphicsView);
    d->deleteTools();
    d->mUndoStack.clear();
    d->scene->reset();
    d->startFreshTool();
    emit canResetChanged(false);
}

void CGraphicsView::setCurrentTool(Zirko::DrawingToolType type)
{
    Q_D(CGraphicsView);
    const QList<QAction *> actions = d->mToolActions;
    for (QAction *action : actions) {
        if (action->data().toInt() == int(type))
            action->trigger();
    }
}

void CGraphicsView::setCurrentTool(const QString &name)
{
    const Zirko::DrawingToolType type = toolTypeFromName(name);
    if (type != Zirko::UnknownTool)
        setCurrentTool(type);
}

void CGraphicsView::setCurrentColor(const QColor &color)
{
    Q_D(CGraphicsView);
    d->mCurrentColor = color;
    d->applySettingsToCurrentTool();
}

void CGraphicsView::setPenWidth(int width)
{
    Q_D(CGraphicsView);
    d->mPenWidth = width;
    d->applySettingsToCurrentTool();
}

void CGraphicsView::setHighlighterOn(bool on)
{
    Q_D(CGraphicsView);
    d->mHighlighterOn = on;
    d->applySettingsToCurrentTool();
}

void CGraphicsView::setSolidOn(bool on)
{
    Q_D(CGraphicsView);
    d->mSolidOn = on;
    const Zirko::DrawingToolType last = DrawingToolFactory::instance()->lastToolType();
    if (last != Zirko::Rectangular && last != Zirko::Ellipse)
        return;
    for (QAction *action : qAsConst(d->mToolActions)) {
        if (action->data().toInt() == int(last))
            action->setChecked(true);
    }
    d->applySettingsToCurrentTool();
}

void CGraphicsView::setLineMode(const QString &name)
{
    Q_D(CGraphicsView);
    const int index = lineModeNames().indexOf(name);
    const int mode = index > 0 ? index : int(Zirko::Simple);
    d->mKeepStoredLineMode = false;
    if (mode == d->mLineMode)
        return;
    d->mLineMode = mode;
    d->applySettingsToCurrentTool();
}

void CGraphicsView::writeSettings()
{
    Q_D(CGraphicsView);
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    if (!d->mKeepStoredLineMode)
        settings.setValue(QLatin1String(LineModeKey), d->mLineMode);
    if (!d->mKeepStoredTool)
        settings.setValue(QLatin1String(CurrentToolKey), int(DrawingToolFactory::instance()->lastToolType()));
}

void CGraphicsView::readSettings()
{
    Q_D(CGraphicsView);
    int tool = Zirko::UnknownTool;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(SettingsGroup));
        d->mLineMode = storedInt(settings, LineModeKey, Zirko::Simple, Zirko::DoubleArrow, Zirko::Simple,
                                 &d->mKeepStoredLineMode);
        tool = storedInt(settings, CurrentToolKey, Zirko::Pen, Zirko::UnknownTool, Zirko::UnknownTool,
                         &d->mKeepStoredTool);
    }
    qDebug() << Z_FUNC << ": line mode" << Zirko::LineMode(d->mLineMode) << "tool" << Zirko::DrawingToolType(tool);
    if (tool != Zirko::UnknownTool)
        setCurrentTool(Zirko::DrawingToolType(tool));
}

void CGraphicsView::deleteLastObject()
{
    Q_D(CGraphicsView);
    d->mUndoStack.undo();
}

#include "moc_cgraphicsview.cpp"
