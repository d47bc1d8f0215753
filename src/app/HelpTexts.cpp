#include "app/HelpTexts.h"

#include "notebook/PageCodes.h"

#include <array>

namespace help {

namespace {

// Every character here must have a CP932 form, so no yen sign, copyright sign or emoji.
QString rightsLine()
{
    return QStringLiteral("(C) 再訪問ノートの開発者");
}
QString contactLine()
{
    return QStringLiteral("ご意見・ご感想は、配布元の案内をご覧ください。");
}

QString versionPageText()
{
    return QStringLiteral("再訪問ノート\n\n") + QStringLiteral("バージョン ") + QString::fromLatin1(kVersion)
           + QStringLiteral("\n\n") + QStringLiteral("初版完成日　2026年12月24日\n")
           + QStringLiteral("更新日　2026年12月24日\n\n") + rightsLine() + QStringLiteral("\n\n") + contactLine();
}

QString pageText(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral(
            "このたびは「再訪問ノート」をお使いいただき、ありがとうございます。\n\n"
            "再訪問する方が増えてくると、どなたをいつ訪ねるかの計画を立てるのが難しくなります。\n\n"
            "このプログラムは、再訪問の記録を残し、次の訪問の計画を立てるお手伝いをするために作りました。\n\n"
            "皆様のお役に立てれば幸いです。");
    case 1:
        return QStringLiteral(
            "このプログラムを動かすには、Qt 6 の実行用ライブラリが必要です。\n\n"
            "Linux で動作します。Windows でも、Qt 6 の実行用ライブラリがあれば動作します。\n\n"
            "画面の表示には日本語のフォントが必要です。文字が正しく表示されないときは、日本語フォントを入れてください。");
    case 2:
        return QStringLiteral(
            "記入のページでは、まず一覧から登録済みの方を選び、「次へ＞＞」で次に進みます。名前をダブルクリックしても進めます。\n\n"
            "一覧は、名前の部分で並べてあります。\n\n"
            "以前の記録は「以前の記録＞＞」で直せます。ただし「●」の付いた行は考察で読み取りますので、そのままにしておくことをお勧めします。");
    case 3:
        return QStringLiteral("登録と削除のページでは、新しい方の登録と、もう訪問しない方の削除ができます。\n\n"
                              "削除の一覧で、先頭に「－」の付いた方は、一時的に削除した方です。\n\n"
                              "「登録して次へ＞＞」で登録すると、記入のページに移ります。");
    case 4:
        // The question marks are escaped so the compiler never reads them as a trigraph.
        return QStringLiteral(
            "考察のページでは、最後に会えてからの期間ごとに、お名前を分けて表示します。\n\n"
            "名前をクリックすると、最後の記録が表示されます。\n\n"
            "データが壊れている方やデータのない方は、「１週間以内に会えた人」に「(???)」付きで表示します。\n\n"
            "文字欄の下の数字は、曜日ごとの会える見込み（％）で、日曜日から並んでいます。");
    case 5:
        return QStringLiteral(
            "設定と出力のページでは、上の部分で入力用の一覧（区域・話の内容・目的・予定）を自由に編集できます。\n\n"
            "下の部分では、データを文字だけのファイル「再訪問.txt」に出力できます。\n\n"
            "ほかのソフトで編集したり、印刷したりするときにお使いください。\n\n"
            "「書き出し」からは、チェックした方の訪問表の「印刷…」と「PDFに保存…」、全員の一覧を表計算ソフトで開ける"
            "「CSVに書き出す…」、今日より先の日付の記録をスマートフォンなどのカレンダーに入れられる"
            "「予定をカレンダーに書き出す…」が使えます。表紙の一覧、会える時間帯の表、考察、記入のページの「印刷」からも印刷できます。");
    case 6:
        return QStringLiteral(
            "大切なデータを守るため、「data」フォルダーの控えをときどき取っておいてください。できれば紙に印刷しておくと、さらに安心です。\n\n"
            "このプログラムは無料です。ご使用は、ご自身の責任でお願いいたします。\n\n"
            "使用によって生じた損害については、責任を負いかねますのでご了承ください。");
    case 7:
        return QStringLiteral("このプログラムをほかの方にお渡しになるときは、次のことをお守りください。\n\n"
                              "・無料で渡すこと\n"
                              "・手を加えずに渡すこと\n"
                              "・すべてのファイルをそろえて渡すこと\n\n"
                              "このプログラムの販売は、ご遠慮ください。");
    case 8:
        return QStringLiteral("このプログラムは、次の環境で作りました。\n\n"
                              "・Linux（Debian）\n"
                              "・C++（C++20）と Qt 6\n"
                              "・CMake\n\n"
                              "絵とアイコンは、プログラム自身のコードで描いています。\n\n"
                              "配布用の書庫は、tar と gzip で作りました。");
    case 9:
        return QStringLiteral(
                   "システムのレジストリは使いません。\n\n"
                   "データはプログラムと同じ場所の「data」フォルダーに文字ファイルで、設定は同じ場所の「kelo設定.ini」に保存します。"
                   "そこに書き込めないとき（インストールした場合）は、ホームの「.local/share/revisit」に保存します。\n\n"
                   "移すときは、「data」と「kelo設定.ini」をそのまま新しい場所へコピーしてください。\n\n"
                   "削除は、必要なら「data」を保存してから、プログラムのフォルダーを消すだけです。\n\n")
               + rightsLine() + QStringLiteral("\n") + contactLine();
    default: return versionPageText();
    }
}

} // namespace

std::optional<HelpPageText> helpPage(qint16 pageCode)
{
    static const std::array<const char16_t*, 11> titles = {
        u"はじめに",
        u"動作環境",
        u"ご使用方法―その１",
        u"ご使用方法―その２",
        u"ご使用方法―その３",
        u"ご使用方法―その４",
        u"ご注意願いたいこと―その１",
        u"ご注意願いたいこと―その２",
        u"開発環境",
        u"最後に",
        u"バージョン情報",
    };
    const int index = pageCode - pagecode::HelpFirst;
    if (index < 0 || index >= int(titles.size()))
        return std::nullopt;
    return HelpPageText{QString::fromUtf16(titles[index]), QString::number(index + 1), pageText(index)};
}

} // namespace help
