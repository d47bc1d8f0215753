#pragma once

#include <QWidget>

class QFrame;
class QLabel;

// The cover page: the title and pictures the program opens with; it has no behaviour.
class CoverPage : public QWidget {
    Q_OBJECT

public:
    explicit CoverPage(QWidget* parent = nullptr);

    QLabel* Image1;   // main picture: a street of small houses
    QLabel* Image2;   // second picture: an open notebook with a calendar page
    QLabel* Label2;   // the program's title
    QLabel* Subtitle; // small line under the title
    QLabel* Tagline;  // short words beside the second picture
    QFrame* Shape1;   // rounded box behind the title
    QFrame* Line1;    // horizontal line between the two pictures
    QFrame* Line12;   // vertical line between the second picture and the tagline
};
