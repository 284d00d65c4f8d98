// SPDX-License-Identifier: MIT
// A speech engine for the tests: says nothing aloud and records every text it is given in the
// application property "parloSpokenTexts", where a test reads it back.
#include <QCoreApplication>
#include <QStringList>
#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QVoice>

namespace {

// Gives Qt a speech backend that makes no sound: the plugin class hands out a RecordingEngine, and
// each text passed to say() is appended to a string list on the application object. The engine
// holds no state of its own, so the list outlives it. Its getters return fixed values, and its
// setters refuse by returning false.
class RecordingEngine : public QTextToSpeechEngine
{
    Q_OBJECT
public:
    explicit RecordingEngine(QObject *parent)
        : QTextToSpeechEngine(parent)
    { }

    QList<QLocale> availableLocales() const override { return {QLocale(QLocale::English)}; }
    QList<QVoice> availableVoices() const override { return {}; }
    void say(const QString &text) override
    {
        // The property yields a copy of the list, so the text is appended to that copy and the
        // whole list written back. An unset property reads as an empty list.
        QStringList spoken = qApp->property("parloSpokenTexts").toStringList();
        spoken.append(text);
        qApp->setProperty("parloSpokenTexts", spoken);
    }
    void stop(QTextToSpeech::BoundaryHint) override { }
    void pause(QTextToSpeech::BoundaryHint) override { }
    void resume() override { }
    double rate() const override { return 0; }
    bool setRate(double) override { return false; }
    double pitch() const override { return 0; }
    bool setPitch(double) override { return false; }
    QLocale locale() const override { return QLocale(QLocale::English); }
    bool setLocale(const QLocale &) override { return false; }
    double volume() const override { return 1; }
    bool setVolume(double) override { return false; }
    QVoice voice() const override { return QVoice(); }
    bool setVoice(const QVoice &) override { return false; }
    // Ready at all times, even right after say(), so callers see no Speaking state.
    QTextToSpeech::State state() const override { return QTextToSpeech::Ready; }
    QTextToSpeech::ErrorReason errorReason() const override
    {
        return QTextToSpeech::ErrorReason::NoError;
    }
    QString errorString() const override { return QString(); }
};

} // namespace

class RecordingSpeechPlugin : public QObject, public QTextToSpeechPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "recordingspeech.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine *createTextToSpeechEngine(const QVariantMap &, QObject *parent,
                                                  QString *) const override
    {
        // The parent, when given, owns the engine; the parameters and the error string are not
        // used.
        return new RecordingEngine(parent);
    }
};

#include "recordingspeech.moc"
