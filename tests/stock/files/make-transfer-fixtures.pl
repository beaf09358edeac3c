#!/usr/bin/perl
# Writes the workbooks of the transfer import's tests, the same table as
# .xlsx and as .xls: perl make-transfer-fixtures.pl (beside this script).
# The files are kept in the repository; run this only to change them.
# Needs (Debian): libexcel-writer-xlsx-perl libspreadsheet-writeexcel-perl
use strict; use warnings; use utf8;
use File::Basename qw(dirname);
use Excel::Writer::XLSX;
use Spreadsheet::WriteExcel;

my $here = dirname(__FILE__);
# Code, name, unit, size, colour (ignored), quantity; undef leaves the cell empty.
my @rows = (
    ['商品编号', '商品名称', '单位', '规格型号', '颜色', '数量'],
    ['A', '甲商品', '个', undef, '红', 5],
    ['X99', '未知商品', '个', undef, undef, 2],
    ['B', '乙商品', '箱', undef, undef, 1],
    [undef, undef, undef, undef, undef, undef],
    ['C', undef, '个', undef, undef, 4],
    ['C', '丙商品', '个', undef, undef, 'abc'],
    ['A', '甲商品', '个', undef, undef, 0],
    ['B', '乙商品', '个', '大号', undef, 2],
    ['C', '别的名字', '个', undef, undef, 1.5],
);
for my $class ('Excel::Writer::XLSX', 'Spreadsheet::WriteExcel') {
    my $file = $class eq 'Excel::Writer::XLSX' ? "$here/import_transfer.xlsx" : "$here/import_transfer.xls";
    my $book = $class->new($file) or die "cannot write $file\n";
    my $sheet = $book->add_worksheet('Sheet1');
    for my $r (0 .. $#rows) {
        for my $c (0 .. 5) {
            my $v = $rows[$r][$c];
            next unless defined $v;
            if ($v =~ /^-?[0-9.]+$/ && $c == 5) { $sheet->write_number($r, $c, $v); }
            else { $sheet->write_string($r, $c, $v); }
        }
    }
    $book->close();
}
