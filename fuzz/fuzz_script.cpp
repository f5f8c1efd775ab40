// The automation runner's script: each line through the line parser, then
// the whole script through the runner up to its first wait.
#include "fuzzsupport.h"
#include "automated_tests/catm.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines)
        CATM::parse_script_line(QString::fromUtf8(line));

    const QString path = FuzzSupport::writeFile(QStringLiteral("script.txt"), bytes);
    {
        CATM runner(path, nullptr);
        QCoreApplication::processEvents();
    }
    QCoreApplication::removePostedEvents(nullptr);
    return 0;
}
