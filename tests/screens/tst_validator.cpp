// The credential rules: the company e-mail rule, trimming, perceived length and canonical equality.
#include "api/Validator.h"

#include <QtTest>

class ValidatorTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an address with whether it is accepted for the domain orvane.example: letters
    // of any script, digits, dots, hyphens, underscores and combining marks pass in the local
    // part, while a plus, space, quote, second at sign or any line break fails, and so does any
    // domain other than exactly orvane.example.
    void emailRule_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        const QString d = QStringLiteral("orvane.example");
        QTest::newRow("mixed local part, domain upper case")
            << (u"Ana.Novak-2_x@" + d.toUpper()) << true;
        QTest::newRow("letters with accents") << (u"Žiga.Šuštar@" + d) << true;
        QTest::newRow("combining mark") << (u"Jose\u0301@" + d) << true;
        QTest::newRow("empty local part") << (u"@" + d) << false;
        QTest::newRow("plus tag") << (u"ana+news@" + d) << false;
        QTest::newRow("space") << (u"ana novak@" + d) << false;
        QTest::newRow("quote") << (u"\"ana\"@" + d) << false;
        QTest::newRow("sub-domain") << (u"ana@mail." + d) << false;
        QTest::newRow("further suffix") << (u"ana@" + d + u".com") << false;
        // The dot in the domain must match literally and not as any character.
        QTest::newRow("dot replaced by a letter") << u"ana@orvanexexample"_qs << false;
        QTest::newRow("other domain") << u"ana@example.org"_qs << false;
        QTest::newRow("two at signs") << (u"ana@x@" + d) << false;
        // A superscript two is a number but not a decimal digit, so it is rejected.
        QTest::newRow("superscript digit is no decimal digit") << (u"ana\u00B2@" + d) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("final line break") << (u"ana@" + d + u"\n") << false;
        QTest::newRow("line break before the domain") << (u"ana\n@" + d) << false;
    }

    void emailRule() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(Validator::isEmailValid(email, u"orvane.example"_qs), valid);
    }

    void trimmingStripsSpaceSeparatorsAndTabsOnly() {
        // Ordinary, no-break, em and ideographic spaces and tabs are stripped from both ends, but
        // line breaks are left, and an all-space string becomes empty.
        QCOMPARE(CredentialRules::trimmedSpaces(u" \t\u00A0\u2003ana@x \u3000"_qs), u"ana@x"_qs);
        QCOMPARE(CredentialRules::trimmedSpaces(u"\nana\n"_qs), u"\nana\n"_qs);
        QCOMPARE(CredentialRules::trimmedSpaces(u"  "_qs), QString());
    }

    // The limits are 5 to 50 characters as a reader perceives them: an emoji or a joined family
    // emoji counts once, and e with a combining accent counts as one, so "abce" with that accent
    // is only four.
    void passwordLength_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        QTest::newRow("4") << u"abcd"_qs << false;
        QTest::newRow("5") << u"abcde"_qs << true;
        QTest::newRow("50") << QString(50, u'x') << true;
        QTest::newRow("51") << QString(51, u'x') << false;
        QTest::newRow("four letters and an emoji") << u"abcd\U0001F600"_qs << true;
        QTest::newRow("family emoji counts once")
            << u"abc\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs << false;
        QTest::newRow("accent as combining mark") << u"abce\u0301"_qs << false;
        // Spaces are counted and not trimmed, making seven characters.
        QTest::newRow("spaces count") << u"  abc  "_qs << true;
        QTest::newRow("empty") << QString() << false;
    }

    void passwordLength() {
        QFETCH(QString, password);
        QFETCH(bool, valid);
        QCOMPARE(CredentialRules::isPasswordLengthValid(password), valid);
    }

    void canonicalEquivalence() {
        // Precomposed and decomposed é compare equal, while a change of case still counts as
        // different.
        QVERIFY(CredentialRules::canonicallyEqual(u"\u00E9abcd"_qs, u"e\u0301abcd"_qs));
        QVERIFY(!CredentialRules::canonicallyEqual(u"abcde"_qs, u"abcdE"_qs));
        // Compatibility forms are different passwords.
        QVERIFY(!CredentialRules::canonicallyEqual(u"\uFB01abc"_qs, u"fiabc"_qs));
    }
};

// The rules need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(ValidatorTest)
#include "tst_validator.moc"
