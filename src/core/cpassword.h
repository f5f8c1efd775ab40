#ifndef CPASSWORD_H
#define CPASSWORD_H

#include <QDebug>
#include <QString>

// A password in plain or stored form. The Tovani scheme scrambles a password
// into 68 hexadecimal characters (34 bytes) and back; it hides a password
// from a glance at a settings file, it is no encryption.
class CPassword : public QString
{
public:
    enum CryptoAlgorithm { Tovani = 0, NoAlgorithm = 1 };

    CPassword(const QString &text = QString());

    QString encrypted(CryptoAlgorithm algorithm) const;
    QString decrypted(CryptoAlgorithm algorithm) const;
};

// "CPassword::NoAlgorithm" for 1, "CPassword::Tovani" for any other value.
QDebug operator<<(QDebug debug, CPassword::CryptoAlgorithm algorithm);

#endif // CPASSWORD_H
