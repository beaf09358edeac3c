-- The checks of the stock ledger that need no replay, as statements that
-- run alike on SQLite and PostgreSQL: tests/support/ledgercheck.cpp runs
-- them for the tests and bench/check_ledger.py on a kept account set.
--
-- Each check starts at a line "-- check: <name>" and is one select whose
-- only column names one thing that breaks it; a sound ledger gives no row.
-- Numbers are compared to within half a unit of their sixth decimal (SQLite
-- computes in binary floating point); where the ledger rounds, to within
-- what its rounding may move: half a unit of the amount's last decimal for
-- each piece in stock, and a unit more for the value.

-- check: booked-cost
-- Every row valued at the average (sale, customer return, requisition,
-- department return, loss, overflow) books the value it moved: gl_cbj its
-- average (where it met or left stock below zero, the value it moved over
-- its quantity, to the amount decimals), gl_zcb the stock value before it less the value after; a sale's
-- or customer return's gl_lr its amount less that; the others' gl_dj the
-- average and gl_zje that value signed as the quantity (out of stock for
-- requisitions and department returns, into it for losses and overflows).
select 'row ' || id || ' (' || gl_flag || ' ' || gl_djh || '): gl_cbj|gl_zcb|gl_lr|gl_dj|gl_zje '
       || coalesce(cast(gl_cbj as varchar(40)), 'null') || '|' || coalesce(cast(gl_zcb as varchar(40)), 'null') || '|'
       || coalesce(cast(gl_lr as varchar(40)), 'null') || '|' || coalesce(cast(gl_dj as varchar(40)), 'null') || '|'
       || coalesce(cast(gl_zje as varchar(40)), 'null') || ', average ' || cast(gl_pjjj as varchar(40))
       || ', moved ' || cast(gl_sqje - gl_kczje as varchar(40)) as what
from jxc_goodslist
where g_sn <> '00000000' and gl_flag in ('xs', 'xt', 'ly', 'lt', 'bs', 'by')
  and (gl_cbj is null or gl_zcb is null
       or (gl_sqsl >= 0 and gl_kc >= 0 and abs(gl_cbj - gl_pjjj) > 0.0000005)
       or ((gl_sqsl < 0 or gl_kc < 0) and gl_sl <> 0
           and abs(gl_cbj - abs(gl_sqje - gl_kczje) * 1.0 / abs(gl_sl)) > 0.005000001)
       or abs(gl_zcb - (gl_sqje - gl_kczje)) > 0.0000005
       or (gl_flag in ('xs', 'xt') and (gl_lr is null or abs(gl_lr - (gl_zje - gl_zcb)) > 0.0000005))
       or (gl_flag in ('ly', 'lt', 'bs', 'by')
           and (abs(gl_dj - gl_cbj) > 0.0000005
                or abs(gl_zje - (case when gl_flag in ('ly', 'lt') then 1 else -1 end) * (gl_sqje - gl_kczje))
                   > 0.0000005)))
order by id

-- check: transfer
-- Every transfer's receiving row brings in what its issuing row (the row
-- of the same document and line, id2) took: the same price and the
-- opposite amount.
select 'receiving row ' || i.id || ' ' || cast(i.gl_dj as varchar(40)) || '|' || cast(i.gl_zje as varchar(40))
       || ', issuing row ' || o.id || ' ' || cast(o.gl_dj as varchar(40)) || '|' || cast(o.gl_zje as varchar(40)) as what
from jxc_goodslist i
join jxc_goodslist o on o.gl_djh = i.gl_djh and o.id2 = i.id2 and o.gl_flag = 'db' and o.gl_sl < 0
where i.gl_flag = 'db' and i.gl_sl > 0
  and (abs(i.gl_dj - o.gl_dj) > 0.0000005 or abs(i.gl_zje + o.gl_zje) > 0.0000005)
order by i.id

-- check: transfer-residue
-- A transfer's issuing row is valued as an issue: gl_lr holds what the value
-- it moved differs from its amount (the rounding of its price, and what
-- the goods that later cover its shortfall moved beyond its price), so
-- that its receiving row brings in its amount and nothing is made or lost
-- unseen. Where it neither meets nor leaves stock below zero that is no
-- more than rounding its price can leave, half a step of the amount's last
-- decimal on each piece and one step for the value's own rounding: a price
-- left from before its goods changed leaves more.
with p as (
    select case coalesce(cs_xsws, 2) when 0 then 1.0 when 1 then 0.1 when 2 then 0.01 when 3 then 0.001
                when 4 then 0.0001 when 5 then 0.00001 else 0.000001 end as u
    from jxc_xtcs
)
select 'issuing row ' || id || ' (' || gl_djh || '): gl_zje|gl_lr ' || cast(gl_zje as varchar(40)) || '|'
       || coalesce(cast(gl_lr as varchar(40)), 'null') || ', moved ' || cast(gl_kczje - gl_sqje as varchar(40)) as what
from jxc_goodslist, p
where gl_flag = 'db' and gl_sl < 0 and g_sn <> '00000000'
  and (abs(coalesce(gl_lr, 0) - ((gl_kczje - gl_sqje) - gl_zje)) > 0.0000005
       or (gl_sqsl >= 0 and gl_kc >= 0 and abs(coalesce(gl_lr, 0)) > p.u * (abs(gl_sl) * 0.5 + 1) + 0.0000005))
order by id

-- check: transfer-pairs
-- Every transfer row has its other row: one issuing and one receiving row
-- per document and line.
select 'transfer ' || gl_djh || ' line ' || coalesce(cast(id2 as varchar(40)), 'null') || ': ' || count(*)
       || ' rows, ' || sum(case when gl_sl < 0 then 1 else 0 end) || ' issuing' as what
from jxc_goodslist
where gl_flag = 'db' and gl_djh <> ''
group by gl_djh, id2
having count(*) <> 2 or sum(case when gl_sl < 0 then 1 else 0 end) <> 1
order by gl_djh, id2

-- check: transfer-lines
-- A transfer's line holds the price its issuing row took the goods out at.
select 'transfer ' || o.gl_djh || ' line ' || l.id || ': db_dj ' || cast(l.db_dj as varchar(40))
       || ', issuing row ' || o.id || ' ' || cast(o.gl_dj as varchar(40)) as what
from jxc_goodslist o
join jxc_dbsp l on l.id = o.id2 and l.gl_djh = o.gl_djh
where o.gl_flag = 'db' and o.gl_sl < 0 and abs(l.db_dj - o.gl_dj) > 0.0000005
order by o.id

-- check: conservation
-- The value held is what came in less what was booked out: at every row
-- the value after is the value before plus the value the row carries (its
-- amount where it has its own price, with what it moved beyond its
-- amount booked in gl_lr, less its booked cost where it is
-- valued at the average; a settlement's carry row its value, gl_lr 0);
-- each goods item in each warehouse holds, at its last row, the sum of
-- what its rows carried; and so does all the stock.
with p as (
    select case coalesce(cs_xsws, 2) when 0 then 1.0 when 1 then 0.1 when 2 then 0.01 when 3 then 0.001
                when 4 then 0.0001 when 5 then 0.00001 else 0.000001 end as u
    from jxc_xtcs
), r as (
    select id, g_sn, ck_sn, gl_flag, gl_djh, gl_sqje, gl_kczje, gl_kdrq,
           case when gl_flag in ('xs', 'xt', 'ly', 'lt', 'bs', 'by') then -coalesce(gl_zcb, 0)
                else coalesce(gl_zje, 0) + coalesce(gl_lr, 0) end as carried,
           abs(gl_kc) * 0.5 + 2 as slack,
           row_number() over (partition by g_sn, ck_sn order by gl_kdrq desc, id desc) as back
    from jxc_goodslist
    where g_sn <> '00000000'
), s as (
    select g_sn, ck_sn, sum(carried) as carried, sum(slack) as slack,
           sum(case when back = 1 then gl_kczje else 0 end) as held
    from r
    group by g_sn, ck_sn
), t as (
    select coalesce(sum(carried), 0) as carried, coalesce(sum(slack), 0) as slack, coalesce(sum(held), 0) as held
    from s
)
select what from (
    select 0 as part, r.g_sn, r.ck_sn, r.id,
           'row ' || r.id || ' (' || r.g_sn || '|' || r.ck_sn || ' ' || r.gl_flag || ' ' || r.gl_djh || '): value '
           || cast(r.gl_sqje as varchar(40)) || ' -> ' || cast(r.gl_kczje as varchar(40)) || ', carries '
           || cast(r.carried as varchar(40)) as what
    from r, p
    where abs(r.gl_kczje - r.gl_sqje - r.carried) > p.u * r.slack
    union all
    select 1, s.g_sn, s.ck_sn, 0,
           'pair ' || s.g_sn || '|' || s.ck_sn || ': holds ' || cast(s.held as varchar(40))
           || ', came in less booked out ' || cast(s.carried as varchar(40))
    from s, p
    where abs(s.held - s.carried) > p.u * s.slack
    union all
    select 2, '', '', 0,
           'stock value ' || cast(t.held as varchar(40)) || ', came in less booked out ' || cast(t.carried as varchar(40))
    from t, p
    where abs(t.held - t.carried) > p.u * t.slack
) v
order by part, g_sn, ck_sn, id

-- check: lines
-- Every row valued at the average has its document line, the line its
-- gl_lineid names within its document and of its goods item, which holds
-- the row's booked cost: a sale's ls_cbj and ls_zcb, a customer return's
-- th_cbj and th_zcb (the value that came back), the others' own price and
-- amount.
with r as (
    select id, gl_flag, gl_djh, g_sn, gl_cbj, gl_zcb, gl_lineid
    from jxc_goodslist
    where gl_flag in ('xs', 'xt', 'ly', 'lt', 'bs', 'by')
), l as (
    select 'xs' as flag, id, gl_djh, g_sn, ls_cbj as unit, ls_zcb as total, 1 as sign
    from jxc_lsxssp
    union all
    select 'xt', id, gl_djh, g_sn, th_cbj, th_zcb, -1
    from jxc_xsthsp
    union all
    select 'ly', id, gl_djh, g_sn, ly_dj, ly_zje, 1
    from jxc_bmlysp where ly_flag = 1
    union all
    select 'lt', id, gl_djh, g_sn, ly_dj, ly_zje, -1
    from jxc_bmlysp where ly_flag = -1
    union all
    select 'bs', id, gl_djh, g_sn, bs_dj, bs_zje, 1
    from jxc_bssp
    union all
    select 'by', id, gl_djh, g_sn, by_dj, by_zje, -1
    from jxc_bysp
)
select 'row ' || r.id || ' (' || r.gl_flag || ' ' || r.gl_djh || ' ' || r.g_sn || ') books '
       || coalesce(cast(r.gl_cbj as varchar(40)), 'null') || '|' || coalesce(cast(r.gl_zcb as varchar(40)), 'null')
       || ', its line ' || coalesce(cast(r.gl_lineid as varchar(40)), 'null') || ' '
       || case when l.id is null then 'missing' else 'holds ' || coalesce(cast(l.unit as varchar(40)), 'null') || '|'
               || coalesce(cast(l.total as varchar(40)), 'null') end as what
from r
left join l on l.flag = r.gl_flag and l.id = r.gl_lineid and l.gl_djh = r.gl_djh and l.g_sn = r.g_sn
where l.id is null or l.unit is null or l.total is null
   or abs(l.unit - r.gl_cbj) > 0.0000005 or abs(l.total - l.sign * r.gl_zcb) > 0.0000005
order by r.id

-- check: header-totals
-- An approved requisition's or department return's header holds the total
-- of its lines' costs (a return's as the value that came back).
select 'requisition ' || h.gl_djh || ': ly_zje ' || coalesce(cast(h.ly_zje as varchar(40)), 'null')
       || ', its lines ' || cast(coalesce(sum(l.ly_zje), 0) as varchar(40)) as what
from jxc_bmlyd h
left join jxc_bmlysp l on l.gl_djh = h.gl_djh and l.ly_flag = h.ly_flag
where h.ly_status = 1
group by h.gl_djh, h.ly_flag, h.ly_zje
having h.ly_zje is null or abs(h.ly_zje - h.ly_flag * coalesce(sum(l.ly_zje), 0)) > 0.0000005
order by h.gl_djh

-- check: stock-rows
-- Each stock row holds the quantity its pair's ledger ends with and, where
-- the pair holds a row that sets one, the average it ends with (whatever
-- cs_cs009 says); the goods' stock is the sum of their stock rows.
with e as (
    select g_sn, ck_sn, gl_kc, gl_pjjj,
           row_number() over (partition by g_sn, ck_sn order by gl_kdrq desc, id desc) as back
    from jxc_goodslist
    where g_sn <> '00000000'
), c as (
    select distinct g_sn, ck_sn
    from jxc_goodslist
    where gl_flag in ('cj', 'ct', 'sc', 'st', 'qc', 'pd', 'db', 'jg')
)
select 'stock ' || k.g_sn || '|' || k.ck_sn || ': kc_sl|kc_cbj ' || cast(k.kc_sl as varchar(40)) || '|'
       || coalesce(cast(k.kc_cbj as varchar(40)), 'null') || ', ledger ends at ' || cast(e.gl_kc as varchar(40)) || '|'
       || cast(e.gl_pjjj as varchar(40)) as what
from jxc_kcsp k
join e on e.g_sn = k.g_sn and e.ck_sn = k.ck_sn and e.back = 1
left join c on c.g_sn = k.g_sn and c.ck_sn = k.ck_sn
where abs(k.kc_sl - e.gl_kc) > 0.0000005
   or (c.g_sn is not null and (k.kc_cbj is null or abs(k.kc_cbj - e.gl_pjjj) > 0.0000005))
union all
select 'goods ' || g.g_sn || ': g_kc ' || coalesce(cast(g.g_kc as varchar(40)), 'null') || ', stock rows add up to '
       || cast(coalesce(t.kc_sl, 0) as varchar(40))
from jxc_goods g
left join (select g_sn, sum(kc_sl) as kc_sl from jxc_kcsp group by g_sn) t on t.g_sn = g.g_sn
where g.g_sn <> '00000000' and abs(coalesce(g.g_kc, 0) - coalesce(t.kc_sl, 0)) > 0.0000005

-- check: goods-averages
-- The goods' average is the value of the stock held over its quantity,
-- over the warehouses that hold stock, to the amount's decimals; where
-- nothing is held (or that value is negative) the last sound one stays,
-- which the final state cannot tell.
with p as (
    select case coalesce(cs_xsws, 2) when 0 then 1.0 when 1 then 0.1 when 2 then 0.01 when 3 then 0.001
                when 4 then 0.0001 when 5 then 0.00001 else 0.000001 end as u
    from jxc_xtcs
), h as (
    select g_sn, sum(kc_sl) as qty, sum(kc_sl * kc_cbj) as held
    from jxc_kcsp
    where kc_sl > 0
    group by g_sn
)
select 'goods ' || g.g_sn || ': g_pjjj ' || coalesce(cast(g.g_pjjj as varchar(40)), 'null') || ', the stock held gives '
       || cast(h.held * 1.0 / h.qty as varchar(40)) as what
from jxc_goods g
join h on h.g_sn = g.g_sn
cross join p
where g.g_sn <> '00000000' and h.held >= 0
  and (g.g_pjjj is null or abs(g.g_pjjj - h.held * 1.0 / h.qty) > p.u * 0.5 + 0.0000005)
order by g.g_sn
