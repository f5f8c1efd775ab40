#include "core/cstoredvariant.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <new>

#include "core/picturecheck.h"

namespace {

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Only types whose id is the same in every stream version from Qt 4.0 on,
// and whose reading takes no count from the stream.
bool isScalar(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QColor:
        return true;
    case QMetaType::QFont:
        return hasGuiApplication();
    default:
        return false;
    }
}

// The program's own types stored in settings, each read by a stream
// operator of its own that takes no count from the stream.
bool isOwnTypeName(const QByteArray &name)
{
    static const char *const names[] = {"CAbstractReminder::ReminderType", "SessionId", "Contract", "CTeam",
                                        "CTask", "CDeviceDescription"};
    for (const char *own : names) {
        if (name == own)
            return true;
    }
    return false;
}

bool isPicture(int type)
{
    return type == QMetaType::QImage || type == QMetaType::QPixmap;
}

void fail(QDataStream &in, QString *why, const QString &text)
{
    in.setStatus(QDataStream::ReadCorruptData);
    if (why)
        *why = text;
}

// The toolkit's picture form: a non-null marker, then a PNG. It is judged
// before it is decoded, so a picture claiming a huge size is refused unread.
bool readPicture(QDataStream &in, int type, QVariant *value, QString *why)
{
    qint32 nonNull = 0;
    in >> nonNull;
    if (in.status() != QDataStream::Ok)
        return false;
    QImage image;
    if (nonNull) {
        const auto pastBound = [](const QSize &size) {
            if (qint64(size.width()) * size.height() <= CStoredVariant::MaxPixels)
                return QString();
            return QStringLiteral("it declares %1 x %2, more than %3 pixels")
                .arg(size.width())
                .arg(size.height())
                .arg(CStoredVariant::MaxPixels);
        };
        QString refusal;
        // Read up to the picture's end: the stream goes on after it.
        const QByteArray drawn = PictureCheck::judge(in.device(), "png", pastBound, &refusal);
        if (drawn.isEmpty()) {
            fail(in, why, QStringLiteral("picture refused: ") + refusal);
            return false;
        }
        JudgedPicture picture(drawn, "png");
        if (!picture.read(&image, &refusal)) {
            fail(in, why, QStringLiteral("picture refused: ") + refusal);
            return false;
        }
    }
    if (type == QMetaType::QPixmap) {
        if (!hasGuiApplication()) {
            fail(in, why, QStringLiteral("pixmap without a display"));
            return false;
        }
        *value = QPixmap::fromImage(image);
    }
    else
        *value = image;
    return true;
}

} // namespace

bool CStoredVariant::isAllowed(int type, Kinds kinds)
{
    if ((kinds & Scalars) && isScalar(type))
        return true;
    if ((kinds & Pictures) && isPicture(type))
        return true;
    if ((kinds & OwnTypes) && type >= QMetaType::User)
        return true;
    return false;
}

bool CStoredVariant::read(QDataStream &in, QVariant *value, Kinds kinds, QString *why)
{
    *value = QVariant();
    if (in.status() != QDataStream::Ok)
        return false;
    if (!in.device()) {
        fail(in, why, QStringLiteral("no device"));
        return false;
    }
    // The head (type, null flag, a user type's name) is looked at before
    // anything is consumed; the toolkit's own reader then loads what passed,
    // so values come back exactly as it wrote them.
    const bool nullFlag = in.version() >= QDataStream::Qt_4_2;
    const int fixedHead = 4 + (nullFlag ? 1 : 0);
    const QByteArray head = in.device()->peek(fixedHead + 4 + MaxTypeName);
    if (head.size() < fixedHead) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    QDataStream peek(head);
    peek.setByteOrder(in.byteOrder());
    peek.setVersion(in.version());
    quint32 type = 0;
    peek >> type;
    // The ids allowed here are the same in every stream version from Qt 4.0 on.
    if (type == 127) {
        const QByteArray rest = head.mid(fixedHead);
        QDataStream names(rest);
        names.setByteOrder(in.byteOrder());
        quint32 length = 0;
        names >> length;
        if (names.status() != QDataStream::Ok || length == 0 || length > quint32(MaxTypeName)
            || rest.size() < int(4 + length)) {
            fail(in, why, QStringLiteral("user type name refused"));
            return false;
        }
        // A name the process does not know is refused by the toolkit's own
        // reader, harmlessly; a known one must be one of ours.
        QByteArray name = rest.mid(4, int(length));
        const int nul = name.indexOf('\0');
        if (nul >= 0)
            name.truncate(nul);
        const int known = QMetaType::type(name.constData());
        if (known != QMetaType::UnknownType && (!(kinds & OwnTypes) || !isOwnTypeName(name))) {
            fail(in, why, QStringLiteral("type %1 refused").arg(QString::fromLatin1(name.constData())));
            return false;
        }
    } else if (type != QMetaType::UnknownType && !isAllowed(int(type), kinds & ~OwnTypes)) {
        fail(in, why, QStringLiteral("type %1 refused").arg(type));
        return false;
    }

    try {
        if (isPicture(int(type))) {
            quint32 consumed = 0;
            in >> consumed;
            if (nullFlag) {
                qint8 isNull = 0;
                in >> isNull;
            }
            return readPicture(in, int(type), value, why);
        }
        QVariant loaded;
        in >> loaded;
        if (in.status() != QDataStream::Ok)
            return false;
        *value = loaded;
        return true;
    } catch (const std::bad_alloc &) {
        *value = QVariant();
        fail(in, why, QStringLiteral("out of memory"));
        return false;
    }
}
