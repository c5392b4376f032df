// The link's secrets: the settings file that holds the password stays the
// user's alone, and the remote link runs over TLS to a supply that serves
// it, with certificates this test makes.
#include "panel.h"
#include "supplyprocess.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class tst_Secrets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordChangeKeepsTheFilePrivate();
    void wssLoginWithTheNamedCa();
    void unverifiableCertificateIsRefused_data();
    void unverifiableCertificateIsRefused();
    void namingTheCaLetsTheLinkIn();
    void caFileWithoutCertificateIsRefused_data();
    void caFileWithoutCertificateIsRefused();

private:
    bool openssl(const QStringList &arguments);
    // A CA (name.pem, name.key) of its own.
    bool makeCa(const QString &name);
    // name.pem and name.key for a server at ip, signed by the CA.
    bool makeServer(const QString &name, const QString &ca, const QString &ip);
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QStringList tlsArguments(const QString &server) const
    {
        return { "--tls-certificate", file(server + ".pem"), "--tls-key", file(server + ".key") };
    }

    QTemporaryDir m_dir;
};

static const QString Refused
        = QStringLiteral("certificate|SUPPLY CERTIFICATE NOT TRUSTED, NOT CONNECTED|error");

// The certificate alerts raised so far, as "type|message|state".
static QStringList alerts(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &alert : spy) {
        if (alert.at(0).toString() == QLatin1String("certificate"))
            result << alert.at(0).toString() + '|' + alert.at(1).toString() + '|'
                            + alert.at(2).toString();
    }
    return result;
}

static int logins(const SupplyProcess &supply)
{
    const QList<QJsonValue> frames = supply.received();
    return int(std::count_if(frames.cbegin(), frames.cend(), [](const QJsonValue &frame) {
        return frame.toObject().value(QStringLiteral("t")) == QLatin1String("login");
    }));
}

static QString settingsFile()
{
    return QSettings().fileName();
}

static QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

static int mode(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

// The link's settings as the panel starts with them.
static void pointAt(quint16 port, const QString &tls, const QString &caCertificate)
{
    Panel::pointSettingsAt(port);
    QSettings settings;
    settings.setValue(QStringLiteral("tls"), tls);
    settings.setValue(QStringLiteral("caCertificate"), caCertificate);
}

bool tst_Secrets::openssl(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << "openssl" << arguments << "failed:" << process.readAll();
        return false;
    }
    return true;
}

bool tst_Secrets::makeCa(const QString &name)
{
    return openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "2",
                     "-subj", "/CN=Zandor test " + name });
}

bool tst_Secrets::makeServer(const QString &name, const QString &ca, const QString &ip)
{
    QFile extensions(file(name + ".ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:" + ip.toLatin1() + "\n");
    extensions.close();
    return openssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + ip })
            && openssl({ "x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey",
                         ca + ".key", "-CAcreateserial", "-out", name + ".pem", "-days", "2",
                         "-extfile", name + ".ext" });
}

void tst_Secrets::initTestCase()
{
    Panel::prepareApplication();
    QVERIFY(m_dir.isValid());
    QVERIFY(makeCa("ca"));
    QVERIFY(makeCa("otherCa"));
    QVERIFY(makeServer("server", "ca", "127.0.0.1"));
    QVERIFY(makeServer("elsewhere", "ca", "127.0.0.2"));
}

// The store replaces the file on every save; the copy must stay private.
void tst_Secrets::passwordChangeKeepsTheFilePrivate()
{
    SupplyProcess supply;
    QVERIFY(supply.start());
    pointAt(supply.port(), "false", QString());
    Panel panel(supply.port());
    QTRY_VERIFY_WITH_TIMEOUT(panel.property("connected").toBool(), 10000);
    QCOMPARE(mode(settingsFile()), 0600);

    QVERIFY(panel.call("setRemoteConfig", { "password", "another secret" }).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(contents(settingsFile()).contains("password=another secret"), 5000);
    QCOMPARE(mode(settingsFile()), 0600);
    QCOMPARE(mode(QFileInfo(settingsFile()).absolutePath()), 0700);
}

void tst_Secrets::wssLoginWithTheNamedCa()
{
    SupplyProcess supply(tlsArguments("server"));
    QVERIFY(supply.start());
    pointAt(supply.port(), "true", file("ca.pem"));
    Panel panel(supply.port());
    QSignalSpy alertSpy(panel.root(), SIGNAL(alert(QString, QString, QString)));

    QTRY_VERIFY_WITH_TIMEOUT(panel.property("connected").toBool(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(panel.property("numberOfChannels").toInt(), 4, 10000);
    const QObject *link = panel.child("appendQueue");
    QVERIFY(link);
    QCOMPARE(link->property("socket").value<QObject *>()->property("url").toString(),
             "wss://127.0.0.1:" + QString::number(supply.port()));
    QCOMPARE(supply.received().value(0).toObject(),
             QJsonObject({ { "i", "" },
                           { "t", "login" },
                           { "c", QJsonObject({ { "l", "kiwi" }, { "p", "kiwi" } }) },
                           { "r", "websocket" } }));
    QVERIFY2(!alerts(alertSpy).contains(Refused), qPrintable(alerts(alertSpy).join('\n')));
}

void tst_Secrets::unverifiableCertificateIsRefused_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("caCertificate");
    QTest::addColumn<QString>("reason");
    const QString unknownIssuer = QStringLiteral(
            "The issuer certificate of a locally looked up certificate could not be found");
    QTest::newRow("no CA named") << "server" << QString() << unknownIssuer;
    QTest::newRow("another CA") << "server" << file("otherCa.pem") << unknownIssuer;
    QTest::newRow("certificate of another host")
            << "elsewhere" << file("ca.pem")
            << "The host name did not match any of the valid hosts for this certificate";
}

// Refused before anything is sent: the password never leaves the panel.
void tst_Secrets::unverifiableCertificateIsRefused()
{
    QFETCH(QString, server);
    QFETCH(QString, caCertificate);
    QFETCH(QString, reason);
    SupplyProcess supply(tlsArguments(server));
    QVERIFY(supply.start());
    pointAt(supply.port(), "true", caCertificate);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("Connection: refused the certificate of 127.0.0.1:"
                                    + QString::number(supply.port()) + ": " + reason));
    Panel panel(supply.port());
    QSignalSpy alertSpy(panel.root(), SIGNAL(alert(QString, QString, QString)));

    QTRY_VERIFY_WITH_TIMEOUT(alerts(alertSpy).contains(Refused), 10000);
    // Retried and refused again.
    Panel::run(2500);
    QVERIFY(!panel.property("connected").toBool());
    QCOMPARE(supply.received().size(), 0);
}

void tst_Secrets::namingTheCaLetsTheLinkIn()
{
    SupplyProcess supply(tlsArguments("server"));
    QVERIFY(supply.start());
    pointAt(supply.port(), "true", QString());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Connection: refused the certificate of 127.0.0.1:"));
    Panel panel(supply.port());
    QSignalSpy alertSpy(panel.root(), SIGNAL(alert(QString, QString, QString)));
    QTRY_VERIFY_WITH_TIMEOUT(alerts(alertSpy).contains(Refused), 10000);
    alertSpy.clear();

    QVERIFY(panel.call("setRemoteConfig", { "caCertificate", file("ca.pem") }).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(panel.property("connected").toBool(), 10000);
    QCOMPARE(alerts(alertSpy), QStringList { "certificate||" });
    QCOMPARE(logins(supply), 1);
    QCOMPARE(panel.call("getRemoteConfig", { "caCertificate" }).toString(), file("ca.pem"));
}

void tst_Secrets::caFileWithoutCertificateIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("log");
    QTest::newRow("missing") << "missing.pem" << QByteArray()
                             << "TlsTrust: cannot read the CA certificate %1: No such file or "
                                "directory";
    QTest::newRow("no certificate in it")
            << "key.pem"
            << QByteArray("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")
            << "TlsTrust: no PEM certificate in %1";
}

// The trusted CA, the stored setting and the link stay as they were.
void tst_Secrets::caFileWithoutCertificateIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, log);
    if (!contents.isEmpty()) {
        QFile bad(file(name));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(contents);
    }
    SupplyProcess supply(tlsArguments("server"));
    QVERIFY(supply.start());
    pointAt(supply.port(), "true", file("ca.pem"));
    Panel panel(supply.port());
    QSignalSpy alertSpy(panel.root(), SIGNAL(alert(QString, QString, QString)));
    QTRY_VERIFY_WITH_TIMEOUT(panel.property("connected").toBool(), 10000);

    QTest::ignoreMessage(QtWarningMsg, qPrintable(log.arg(file(name))));
    QVERIFY(!panel.call("setRemoteConfig", { "caCertificate", file(name) }).toBool());
    QCOMPARE(alerts(alertSpy),
             QStringList { "certificate|NO CA CERTIFICATE IN THAT FILE, NOT STORED|error" });
    QCOMPARE(panel.call("getRemoteConfig", { "caCertificate" }).toString(), file("ca.pem"));
    Panel::run(1500);
    QVERIFY(panel.property("connected").toBool());
    QCOMPARE(logins(supply), 1);
}

QTEST_MAIN(tst_Secrets)
#include "tst_secrets.moc"
