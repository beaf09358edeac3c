#!/usr/bin/perl
# Writes a workbook whose first sheet is a chart sheet, in front of the
# worksheet that holds its data: perl chart-first.pl OUT.xls
use strict; use warnings; use utf8;
use Spreadsheet::WriteExcel;
my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot write $ARGV[0]\n";
my $chart = $book->add_chart(type => 'column', name => '图表');
my $sheet = $book->add_worksheet('商品');
$sheet->write_string(0, 0, '商品编号'); $sheet->write_string(0, 1, '数量');
$sheet->write_string(1, 0, 'A-01'); $sheet->write_number(1, 1, 5);
$sheet->write_string(2, 0, 'A-02'); $sheet->write_number(2, 1, 7);
$chart->add_series(categories => '=商品!$A$2:$A$3', values => '=商品!$B$2:$B$3');
$book->close();
