#include <QCoreApplication>
#include <QTextStream>

// The main window is not built yet; say so plainly instead of pretending to run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "Brevora: the main window is not there yet; this build has the core services only.\n";
    return 1;
}
