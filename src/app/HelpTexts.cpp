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
            "「再訪問ノート」をお使いいただき、ありがとうございます。"
            "訪ねる方が増えると、どなたをいつ訪ねるか決めにくくなります。"
            "このノートは、その記録と計画のお手伝いをします。\n\n"
            "表紙には今日のまとめが出ます。人数のボタン（「１ヶ月以上会えていない人」など）を押すと一覧が開き、"
            "名前を選んで Enter で記入に進めます。\n\n"
            "「検索…」か Ctrl+F で、名前や記録の言葉を探せます。\n\n"
            "２台のパソコンで同期していて食い違いが出たときは、表紙のお知らせか Ctrl+Shift+K で、"
            "どちらを残すか選べます。");
    case 1:
        return QStringLiteral(
            "Linux のパソコンで動きます。Qt 6（6.4 以降）と日本語のフォントが必要です。\n\n"
            "パッケージ（.deb）から入れるときは、そのファイルのある所で端末に\n"
            "sudo apt install ./revisit-note_*.deb\n"
            "と打ちます。必要なものも入り、メニューに「再訪問ノート」が出ます。"
            "データは ~/.local/share/revisit に置きます"
            "（フォルダーに置いたプログラムでは、同じフォルダー）。\n\n"
            "キーボードだけでも使えます。F1 表紙、F2 記入、F3 登録・削除、F4 考察、F5 ヘルプ、F6 終了。"
            "右のボタンは上から Alt+1～Alt+7 でも押せます。"
            "Tab・Shift+Tab で移り、Space か Enter で押します。");
    case 2:
        return QStringLiteral(
            "記入のページでは、一覧から登録済みの方を選び、「次へ＞＞」（F8）で進みます。"
            "名前のダブルクリックでも進めます。一覧は名前の部分で並べてあります。\n\n"
            "「＜＜選択へ」（F7）かほかのページへ移ると、記録が保存されます。"
            "保存できずに終えるときは、入力した内容を次の所のファイルに残します。\n"
            "~/.local/share/revisit\n\n"
            "「以前の記録＞＞」で前の記録を直せます。「●」の行は考察で読み取りますので、そのままにしてください。\n\n"
            "複数行の欄では、Tab で次へ移り、Ctrl+Tab でタブが入ります。");
    case 3:
        return QStringLiteral(
            "登録と削除のページでは、新しい方の登録と、もう訪問しない方の削除ができます。\n\n"
            "番号（101～999）は自動で付きます。「・・・」で選んだ区域番号は、名前の欄の終わりに付きます"
            "（前に付けたいときは、名前より先に選びます）。\n\n"
            "削除の一覧で方を選び、「一時削除」「完全削除」「再登録」を押します。"
            "完全削除では、その方の記録も消えます。\n\n"
            "削除の一覧で、先頭に「－」の付いた方は、一時的に削除した方です。\n\n"
            "「登録して次へ＞＞」で登録すると、記入のページに移ります。");
    case 4:
        // The question marks are escaped so the compiler never reads them as a trigraph.
        return QStringLiteral(
            "考察のページでは、最後に会えてからの期間ごとに、お名前を分けて表示します（← → で切り替え）。"
            "名前をクリックすると、最後の記録が出ます。\n\n"
            "データが壊れている方やデータのない方は、「１週間以内に会えた人」に「(\?\?\?)」付きで出ます。\n\n"
            "文字欄の下の数字は、曜日ごとの会える見込み（％）で、日曜日から並んでいます。\n\n"
            "表紙の「会える時間帯…」では、曜日と時間帯ごとに会えた回数がわかり、今ごろ家におられそうな方を探せます。");
    case 5:
        return QStringLiteral(
            "設定と出力のページ（Alt+5）の上では、入力用の一覧（区域・話の内容・目的・予定）を編集し、「設定を保存」で保存します。\n\n"
            "下では、チェックした分類を「テキスト出力」で文字だけのファイル「再訪問.txt」にします。\n\n"
            "「書き出し」からは、訪問表の「印刷…」と「PDFに保存…」、表計算用の「CSVに書き出す…」、"
            "カレンダー用の「予定をカレンダーに書き出す…」が使えます。\n\n"
            "画面全体の「文字の大きさ」（100・125・150 %）もここで選べます。次の起動から変わります。");
    case 6:
        return QStringLiteral(
            "大切なデータを守るため、その日最初の起動のときに「data」と「kelo設定.ini」を、"
            "同じ所の「控え」フォルダーへ自動でコピーします。新しい14個と、最近12か月の月ごとに１つを残します。\n\n"
            "表紙の「控え…」で、今すぐ控えを取る、USBメモリーなど別の場所にも保存する、"
            "「この控えに戻す」ができます。戻す前のデータも控えに残ります。\n\n"
            "それでも、ときどき紙に印刷したり、別のディスクにも保存したりしておくと安心です。\n\n"
            "このプログラムは無料です。ご使用は、ご自身の責任でお願いいたします。");
    case 7:
        // The conditions are the MIT licence's, shipped with the program as LICENSE (copyright).
        return QStringLiteral("このプログラムは MIT ライセンスで配っています。"
                              "どなたでも無料で使い、コピーし、手を加え、ほかの方にお渡しになれます。\n\n"
                              "お渡しになるときは、著作権の表示とライセンスの文（LICENSE、"
                              "パッケージでは /usr/share/doc/revisit-note/copyright）を、"
                              "必ずいっしょにお渡しください。\n\n"
                              "このプログラムには、どのような保証もありません。");
    case 8:
        return QStringLiteral("このプログラムは、次の環境で作りました。\n\n"
                              "・Linux（Debian 12）\n"
                              "・C++（C++20）と Qt 6\n"
                              "・CMake、make と g++\n"
                              "・Qt Test と Xvfb（テスト）\n\n"
                              "表紙やヘルプの絵とアイコンは、プログラム自身のコードで描いています"
                              "（大きさの変わるアイコンは SVG で書きました）。\n\n"
                              "配布用の .deb パッケージは、CMake の CPack で作ります。");
    case 9:
        return QStringLiteral(
                   "システムのレジストリは使いません。記録の文字の大きさは「kelo設定.ini」に、"
                   "画面の位置・出力先・全体の文字の大きさは、パソコンごとに ~/.config/revisit に入ります。\n\n"
                   "パッケージは sudo apt remove revisit-note で削除できます。"
                   "~/.local/share/revisit のデータは残るので、要らなければ消してください。\n\n"
                   "フォルダーに置いた場合は、「data」を残したいなら移してから、そのフォルダーを消します。\n\n")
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
