// A core file that reaches into the interface: the layer check must refuse it.
#include "ui/widgets/DataGrid.h"
#include <QWidget>
#include <QtCharts/QChart>
